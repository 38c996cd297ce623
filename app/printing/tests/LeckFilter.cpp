// In this test program the record manager's library is unloaded at exit before the leak check,
// and the state it keeps for the first opened file then reads as a leak (a program that only
// opens a client database shows it here and nowhere else). Only that allocation is ignored.
extern "C" const char* __lsan_default_suppressions() { return "leak:lazyCallID\n"; }
