#include "app/balancecache/lists/Zahlungsanalyse.h"

#include "base/records/SSTypes.h"
#include "base/values/Validators.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>

#include <algorithm>
#include <cmath>

namespace {

bool ohneDatum(TDateTime d) { return d.Value() <= NullDateTime + 1.0; }

// Division that truncates towards zero, as the bucket rule counts.
int32_t div0(int32_t a, int32_t b) { return a / b; }

} // namespace

void TZahlungsanalyseStatic::SMitSkonto(int kontoart, int regel)
{
    if (kontoart < 0 || kontoart > 1 || regel < 0 || regel > 3)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    fMitSkonto[size_t(kontoart)] = regel;
}

int TZahlungsanalyseStatic::LMitSkonto(int kontoart) const
{
    if (kontoart < 0 || kontoart > 1)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return fMitSkonto[size_t(kontoart)];
}

void TZahlungsanalyseStatic::DatePruefen()
{
    if (SummeUeberTage <= 0)
        throw EValidationViolation(QStringLiteral("Summe über x Tage muss größer 0 sein!"));
    if (MaxDarunter < 0)
        throw EValidationViolation(QStringLiteral("Untere Grenze muss größer 0 sein!"));
    if (MaxDarueber < 0)
        throw EValidationViolation(QStringLiteral("Obere Grenze muss größer 0 sein!"));
    if (ohneDatum(OPDatum_Von))
        OPDatum_Von = TDateTime::EncodeDate(100, 1, 1);
    if (ohneDatum(OPDatum_Bis))
        OPDatum_Bis = TDateTime::EncodeDate(9999, 12, 31);
    if (OPDatum_Von > OPDatum_Bis)
        std::swap(OPDatum_Von, OPDatum_Bis);
}

int32_t TZahlungsanalyseStatic::RelTage(TDateTime datum) const
{
    const int32_t s = SummeUeberTage;
    int32_t b = int32_t(std::lround(datum.Value() - BasisDatum.Value()));
    b = std::min(b, MaxDarueber);
    b = std::max(b, -MaxDarunter);
    if (s != 1)
        b = b >= 1 ? b - 1 + s : b - s;
    return div0(b, s) * s;
}

QString TZahlungsanalyseStatic::VonBisText(int32_t relTage) const
{
    const int32_t s = SummeUeberTage;
    if (relTage == div0(-MaxDarunter - 1, s) * s)
        return {};
    QString t = QString::number(relTage + 1);
    if (s != 1)
        t += relTage == div0(MaxDarueber - 1, s) * s ? QStringLiteral("->") : QStringLiteral(" -> ") + QString::number(relTage + s);
    return t;
}

TDateTime TZahlungsanalyseStatic::Faelligkeit(int kontoart, const TOPTermine& op, TZAFaelligkeitsArt& art) const
{
    const int regel = LMitSkonto(kontoart);
    const auto plus = [&](int32_t tage) { return TDateTime(op.valuta.Value() + tage); };
    art = zfaNetto;
    if (regel == 3)
        return op.opDatum;
    if (regel == 2 && op.skontoTage2 != 0) {
        art = zfaSkonto2;
        return plus(op.skontoTage2);
    }
    if (regel >= 1 && op.skontoTage1 != 0) {
        art = zfaSkonto1;
        return plus(op.skontoTage1);
    }
    return plus(op.nettoTage);
}
