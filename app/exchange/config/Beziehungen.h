#pragma once
// The relation flags of a record class's property: what the class decorates, and for a property
// that holds records what its table's relations say (the generated layouts decorate only their
// fields): a relation to the record it refers to, or to the records that refer to it.

#include "base/values/PseudoProp.h"

class TRecordClassInfo;
struct TPropInfo;

TPropDecoFlags BeziehungsFlags(const TRecordClassInfo* cls, const TPropInfo* prop);
