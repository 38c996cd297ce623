// The engine binding unloads the record manager's library at exit, before the leak check of
// sanitized builds; what the library set up under its first, binding call then reads as a leak.
// The tests' main ignores the same allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:lazyCallID\n"; }
