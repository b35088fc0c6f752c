// Compiled by the floors' tests with the include path of one floor's own
// sources and FLOOR_HEADER naming a header: it builds only when that floor
// may use the header.
#include FLOOR_HEADER
