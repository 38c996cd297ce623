#include "base/utils/PelkitStrUtils.h"

#include "base/values/Values.h"

// Kept apart from the other text helpers: it needs the typed values, and the linker pulls this
// object only into programs that call it.
int CompareStrWildcard(const QString& pattern, const QString& text)
{
    std::unique_ptr<TValueStringWildCard> p = TValueStringWildCard::CreateAsCopy(pattern);
    p->fWildcard = true;
    std::unique_ptr<TValueString> t = TValueString::CreateAsCopy(text);
    return int(p->Compare(t.get()));
}
