/*
 * Turns a tax kind and line number into short labels, answers yes/no questions about a line, and
 * keeps the country's ID and code in step. A tax kind or tax side of -1 means none and is tested
 * before its Nr getter is called.
 */
#include "datamodel/records/DMandantKlUVA.h"

#include "datamodel/records/DMandantKlGeo.h"

#include <iterator>

QString TUVADetail::SteuerArtShort(TSteuerkontoart art)
{
    // Indexed by the ordinal of TSteuerkontoart, so a kind inserted in the enum needs its letters
    // at the same position: ordinal 1 gives "VE", ordinal 22 is past the end and gives an empty
    // string.
    static const char* const kurz[] = {"V",  "VE", "VR", "VD", "VU", "VA", "U",  "UE", "UR", "UD", "US",
                                       "VN", "VB", "UB", "UN", "VS", "VX", "UX", "VG", "UG", "VI", "UI"};
    const int i = int(art);
    return i >= 0 && i < int(std::size(kurz)) ? QString::fromLatin1(kurz[i]) : QString();
}

bool TUVADetail::KammerumlageDatum(TDateTime datum) const
{
    if (LNation_Code() == QLatin1String("A") && LMwst_Art_Nr() == maVorsteuer && (fCode == 15 || fCode == 17)
        && datum < TDateTime::EncodeDate(2004, 1, 1))
        return false;
    return bool(fKammerumlage);
}

bool TUVADetail::LIstSonstigeSteuerbare() const
{
    if (fSteuer_Art_ID == -1)
        return false;
    const TSteuerkontoart art = LSteuer_Art_Nr();
    return art == suSteuerfrei || art == suNichtSteuerbar || art == svNichtSteuerbar;
}

QString TUVADetail::LSteuerArtShortUndCode() const
{
    const QString kurz = fSteuer_Art_ID == -1 ? QString() : SteuerArtShort(LSteuer_Art_Nr());
    return kurz + QString::number(fCode);
}

QString TUVADetail::IdText()
{
    const bool ust = fMwst_Art_ID != -1 && LMwst_Art_Nr() == maUmsatzsteuer;
    return QStringLiteral("UVA-Detail: ") + LNation_Code() + QStringLiteral("  ") + (ust ? u'U' : u'V') + u' '
        + QString::number(fCode) + u' ' + LBezeichnung();
}

void TUVADetail::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

TNation* TUVADetail::LNationRec() { return qklayout::RelToOne<TNation>(this, rUVADetailNation, fNation_ID, 0); }

QK_DEFINE_CLASS(TUVADetail, "DMandantKl")
