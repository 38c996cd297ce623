// The control library's example account table and browse, shared by the dialog tests.
#include "base/controls/tests/ExampleForms.cpp"

#include "base/controls/tests/moc_ExampleForms.cpp"
