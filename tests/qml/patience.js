.pragma library

// How long a test waits for something that must happen before it calls it a failure, in
// milliseconds: the same guard as the C++ tests' (tests/support/patience.h). A wait ends as
// soon as its condition holds; this only has to outlast a busy machine.
var guard = 60000
