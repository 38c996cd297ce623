/*
 * Implements the integer list and the string list, with the index error they share. Both check an
 * index before touching their items, so a refused call leaves the list as it was. In the string
 * list one comparison drives searching, inserting and sorting; a sorted list therefore has to be
 * sorted again whenever that comparison changes.
 */
#include "base/utils/Collect.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QCollator>

#include <cxxabi.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// The class library's integer syntax: optional sign, then decimal digits or hexadecimal
// digits after "$" or "0x"; the value must fit 32 bits.
bool parseInt32(const QString& s, int32_t& out)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        negative = s.at(i++) == u'-';
    int base = 10;
    if (i < s.size() && s.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == u'0' && (s.at(i + 1) == u'x' || s.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digit after it is refused, as is an empty text.
    if (i >= s.size())
        return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0 || d >= base)
            return false;
        v = v * base + d;
        // Leaving as soon as 32 bits are exceeded keeps the 64-bit accumulator from overflowing,
        // however many digits follow.
        if (v > int64_t(std::numeric_limits<uint32_t>::max()))
            return false;
    }
    if (base == 16) {
        // Hexadecimal gives the bit pattern, as in the class library.
        const int32_t bits = int32_t(uint32_t(v));
        // $FFFFFFFF gives -1, and so does -$1; the negation is done unsigned, where wrapping
        // around is well defined.
        out = negative ? int32_t(0u - uint32_t(bits)) : bits;
        return true;
    }
    if (negative)
        v = -v;
    // Tested after the sign is applied, so -2147483648 passes while 2147483648 is refused.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = int32_t(v);
    return true;
}

} // namespace

void ListIndexError(qsizetype index)
{
    throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

QString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates the name with malloc, hence free as the deleter. If it fails, the
    // raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

// ------------------------------------------------------------------ TIntList

TIntList::TIntList(const QString& text, const QString& separators)
{
    QStringList pieces;
    StringToStringsSeparators(text, pieces, separators);
    for (const QString& piece : pieces) {
        const QString t = TrimControls(piece);
        int32_t v = 0;
        if (!parseInt32(t, v))
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(t));
        m_items.append(v);
    }
}

int32_t TIntList::Get(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return m_items.at(index);
}

void TIntList::Put(int index, int32_t value)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    m_items[index] = value;
}

int TIntList::Add(int32_t value)
{
    m_items.append(value);
    return Count() - 1;
}

void TIntList::Insert(int index, int32_t value)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > Count())
        ListIndexError(index);
    m_items.insert(index, value);
}

void TIntList::Delete(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    m_items.removeAt(index);
}

int32_t TIntList::Pop()
{
    const int before = Count();
    // On an empty list this raises the index error before anything is removed.
    const int32_t v = Last();
    m_items.removeLast();
    Assert(Count() == before - 1);
    return v;
}

// ------------------------------------------------------------------ TBinStringList

QString TBinStringList::Get(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return m_items.at(index);
}

int TBinStringList::CompareStrings(const QString& a, const QString& b) const
{
    // The virtual comparison sets the order for the whole list, so an override must stay
    // consistent for searches to work.
    if (m_caseSensitive) {
        const int c = QString::compare(a, b, Qt::CaseSensitive); // code units
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const int c = collator.compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TBinStringList::Find(const QString& s, int& index) const
{
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(m_items.at(mid), s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Unless duplicates are accepted, one match is enough: lo = mid with hi = mid - 1
                // ends the loop. With dupAccept the search goes on to the left and ends at the
                // first of the equal strings; for b, b, b it hits index 1, then 0, and returns 0.
                if (m_duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TBinStringList::IndexOf(const QString& s) const
{
    if (m_sorted) {
        int i = 0;
        return Find(s, i) ? i : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(m_items.at(i), s) == 0)
            return i;
    return -1;
}

int TBinStringList::Add(const QString& s)
{
    // The duplicates setting has no effect on an unsorted list.
    if (!m_sorted) {
        m_items.append(s);
        return Count() - 1;
    }
    int i = 0;
    if (Find(s, i)) {
        if (m_duplicates == dupIgnore)
            return i;
        if (m_duplicates == dupError)
            throw EListError(QStringLiteral("Stringliste lässt keine Duplikate zu"));
    }
    // With dupAccept a duplicate gets here too and is placed in front of its equals, since the
    // search returned the first of them.
    m_items.insert(i, s);
    return i;
}

void TBinStringList::Delete(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    m_items.removeAt(index);
}

void TBinStringList::sort()
{
    // Stable, so strings that compare equal, such as those differing only in case, keep their
    // relative order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const QString& a, const QString& b) { return CompareStrings(a, b) < 0; });
}

void TBinStringList::SetSorted(bool sorted)
{
    // Sorting does not remove duplicates already held, and switching it off leaves the items in
    // their present order.
    if (sorted && !m_sorted)
        sort();
    m_sorted = sorted;
}

void TBinStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == m_caseSensitive)
        return;
    m_caseSensitive = caseSensitive;
    // Binary search needs the items in the order of the comparison now in force: B, a is sorted by
    // code units but not when case is ignored.
    if (m_sorted)
        sort();
}
