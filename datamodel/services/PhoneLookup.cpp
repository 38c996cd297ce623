/*
 * Finds the contact behind a telephone number. Entries are normalised on insertion, owned by one
 * list and referenced from sorted vectors: one for all entries and two that split them by whether
 * a person's name is present. A caller's number passes through the same normalisation and is then
 * shortened digit by digit until an entry fits, whereas the two yes/no queries accept equality
 * only. Entry pointers stay valid until Clear or the end of the index.
 */
#include "datamodel/services/PhoneLookup.h"

#include "base/utils/PhoneUtils.h"

#include <algorithm>

namespace {

std::unique_ptr<TPhoneLookup> gPhoneLookupInstance;

// Counts ASCII digits only, like phoneLookupDigits; QChar::isDigit would also accept digits of
// other scripts.
bool phoneLookupHasDigit(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString phoneLookupDigits(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

// The longest prefix walk and the most entries a prefix may share before it counts as unspecific.
constexpr int kPhoneLookupWalk = 11;
constexpr int kPhoneLookupMaxMatches = 5;
// Only longer texts are searched, so the shortest prefix tried has 10 digits; after 0043512 that
// leaves three subscriber digits.
constexpr int kPhoneLookupMinSearch = 9;

} // namespace

// The returned pointer survives later additions, because growing the vector moves the owning
// pointers and not the items.
TPhoneLookupItem* TPhoneLookupList::Add(std::unique_ptr<TPhoneLookupItem> item)
{
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TPhoneLookup* TPhoneLookup::glbPhoneLookup()
{
    if (!gPhoneLookupInstance)
        gPhoneLookupInstance = std::make_unique<TPhoneLookup>();
    return gPhoneLookupInstance.get();
}

void TPhoneLookup::FreeGlbPhoneLookup() { gPhoneLookupInstance.reset(); }

// If parsing yields only the local part 345678, country and area become 43 and 512, and the result
// is 0043512345678 provided ExtractAC leaves the parts as they are.
QString TPhoneLookup::NormalizeNumber(const QString& anyNumber)
{
    QString country, area, local;
    ParseAnyNumber(anyNumber, country, area, local);
    if (country.isEmpty())
        country = QStringLiteral("43");
    // A local Austrian number without area code is taken to be one of the home area.
    if (country == QLatin1String("43") && area.isEmpty() && !local.isEmpty() && !local.startsWith(u'1'))
        area = QStringLiteral("512");
    ExtractAC(country, area, local);
    return phoneLookupDigits(QStringLiteral("00") + country + area + local);
}

void TPhoneLookup::Insert(TSortedList& list, const QString& key, TPhoneLookupItem* item)
{
    // upper_bound places an equal number behind those already present, so Find, which uses
    // lower_bound, lands on the one added first.
    auto pos = std::upper_bound(list.begin(), list.end(), key,
                                [](const QString& k, const auto& e) { return k < e.first; });
    list.insert(pos, {key, item});
}

size_t TPhoneLookup::Find(const TSortedList& list, const QString& key, bool& found)
{
    auto pos = std::lower_bound(list.begin(), list.end(), key,
                                [](const auto& e, const QString& k) { return e.first < k; });
    found = pos != list.end() && pos->first == key;
    return size_t(pos - list.begin());
}

bool TPhoneLookup::Has(const TSortedList& list, const QString& anyNumber)
{
    bool found = false;
    Find(list, NormalizeNumber(anyNumber), found);
    return found;
}

void TPhoneLookup::AddEx(const QString& anyNumber, const QString& info1, const QString& info2,
                         const QString& vorname, const QString& nachname, const QString& firmenname,
                         const QString& displayName, const QString& adresseNummer, const QString& id)
{
    // Needed before normalising: the 00 put in front would give even a text without digits a key.
    if (!phoneLookupHasDigit(anyNumber))
        return;
    const QString norm = NormalizeNumber(anyNumber);
    if (norm.isEmpty())
        return;
    auto item = std::make_unique<TPhoneLookupItem>();
    item->SetanyNumber(anyNumber);
    item->SetnormNumber(norm);
    item->SetInfo1(info1);
    item->SetInfo2(info2);
    item->SetVorname(vorname);
    item->SetNachname(nachname);
    item->SetFirmenname(firmenname);
    item->SetDisplayName(displayName);
    item->SetAdresseNummer(adresseNummer);
    item->Setid(id);
    TPhoneLookupItem* p = FPhoneLookupItems.Add(std::move(item));
    Insert(FPhoneLookupSl, norm, p);
    if (!vorname.isEmpty() || !nachname.isEmpty())
        Insert(FPhoneLookupSlAnsp, norm, p);
    else
        Insert(FPhoneLookupSlAdresse, norm, p);
}

void TPhoneLookup::Add(const QString& anyNumber, const QString& info1, const QString& info2)
{
    AddEx(anyNumber, info1, info2, QString(), QString(), QString(), QString(), QString(), QString());
}

TPhoneLookupItem* TPhoneLookup::FindNumber(const QString& anyNumber, bool& exactHit) const
{
    QString search;
    if (anyNumber.length() < 4) {
        search = anyNumber;
        exactHit = false;
    } else {
        search = NormalizeNumber(anyNumber);
        exactHit = true;
    }
    const int count = int(FPhoneLookupSl.size());
    // A caller number with two extra extension digits reaches the stored number after two rounds,
    // with exactHit already false.
    while (search.length() > kPhoneLookupMinSearch) {
        bool found = false;
        const size_t at = Find(FPhoneLookupSl, search, found);
        if (found)
            return FPhoneLookupSl[at].second;
        if (count > 0) {
            // Find may return the position past the end; the clamp then picks the last entry,
            // which sorts below the search text and so cannot start with it.
            int pos = std::clamp(int(at), 0, count - 1);
            TPhoneLookupItem* last = nullptr;
            int matches = 0;
            for (int walked = 0; walked < kPhoneLookupWalk && pos < count; ++walked, ++pos) {
                if (!FPhoneLookupSl[size_t(pos)].first.startsWith(search))
                    break;
                last = FPhoneLookupSl[size_t(pos)].second;
                ++matches;
            }
            // Among one to five entries sharing the prefix the last is returned. With six or more
            // the search goes on, but a shorter prefix matches at least as many, so from then on
            // only an equal stored number can succeed.
            if (matches >= 1 && matches <= kPhoneLookupMaxMatches) {
                exactHit = false;
                return last;
            }
        }
        search.chop(1);
        exactHit = false;
    }
    return nullptr;
}

bool TPhoneLookup::HasNumberAdresse(const QString& anyNumber) const { return Has(FPhoneLookupSlAdresse, anyNumber); }

bool TPhoneLookup::HasNumberAnsp(const QString& anyNumber) const { return Has(FPhoneLookupSlAnsp, anyNumber); }

void TPhoneLookup::Clear()
{
    // The three vectors hold bare pointers to the items, so they must be emptied together with
    // them.
    FPhoneLookupSl.clear();
    FPhoneLookupSlAdresse.clear();
    FPhoneLookupSlAnsp.clear();
    FPhoneLookupItems.Clear();
}
