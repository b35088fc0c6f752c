// The pieces of the JSON documents of --json, built with nlohmann-json and
// printed as one document on standard output. Names keep every byte: a name
// that is valid UTF-8 is a JSON string; any other is given as a string with
// each invalid byte as U+FFFD and, beside it under KEY_hex, its bytes in
// hexadecimal. The document is plain ASCII (every other character escaped),
// so no byte of it acts on a terminal.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/values/image_changes.h"

using json = nlohmann::ordered_json;

// Sets object[key] to name, and object[key + "_hex"] when name is not valid
// UTF-8.
void put_name(json& object, const std::string& key, const std::string& name);

// A window's change: its number and name, the old and new texts and bytes.
json change_object(const image_change& change);

// A mode image as --show gives it: the title, and each window's number,
// name, value text and bytes.
json mode_object(const uint8_t* image);

// A template as --show gives it: each window's number, name, flag, text,
// mask bytes set and whether they agree, and the mask bytes set outside
// every window.
json template_object(const uint8_t* bytes, int flags);

// The document, indented, then a line end, on standard output.
void print_document(const json& document);
