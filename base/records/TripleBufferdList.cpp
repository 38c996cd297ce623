#include "base/records/TripleBufferdList.h"

#include "base/records/SSMkAccRecord.h"

// The position block's prefetch list of records.
template class TTripleBufferdList<TRecord>;
