# The scratch directory the completion tests complete in, made in the
# current directory: modes and templates with their extensions in either
# case, directories on the way (one with a blank in its name), and what must
# never be offered (another extension, a hidden file, a symbolic link, a
# directory named like a mode).
touch MODE1.MOD night.mod Pattern.Mod radios.mct KORVALEN.MCT notes.txt .hidden.mod Table.csv
mkdir SUB Modes.mod "Two words"
touch SUB/HOLD.MOD SUB/x.mct "Two words/Night Ops.MOD"
ln -s night.mod link.mod
