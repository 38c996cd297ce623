#pragma once
// The filter test for objects that are no records (the lines of a computed list): a value
// filter, alone or inside a combined filter, tests their properties and its expression.

class TFilter;
class TObject;

// Whether the object passes the filter; a record takes the filter's own record test, and a
// filter that tests records alone passes every other object.
bool FilterObject(TFilter& filter, TObject* instance);
