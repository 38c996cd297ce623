// The service menu's two entries of the transit account 9999: "Clean9999Split" merges the transit
// postings of the current fiscal year, "UVA_Konto 9999 korr" repairs the VAT-return account in all
// years; and the VAT repairs of converted bookings. All rewrite booked data and so ask for a
// backup first.

#include "app/converters/Konverter.h"
#include "app/converters/SteuerKorrekturen.h"
#include "app/converters/framework/Transitkonto.h"
#include "datamodel/records/DMandantKlBetrag.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"

namespace Konverter {

void TransitkontoBefehleRegistrieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miInternClean9999Split"), [](TfmMainFibu*) {
        MitSicherungUndProtokoll(QStringLiteral("Clean9999Split"), [] {
            const Transitkonto::TBereinigung r = Transitkonto::CleanUp999(true);
            return QStringLiteral("Transitkonto %1 bereinigt: %2 Zeilenpaare zusammengeführt, %3 Belege mit mehreren Zeilen zusammengefasst")
                .arg(Transitkonto::Kontonummer)
                .arg(r.Paare)
                .arg(r.Folgen);
        });
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miInternUVAKonto9999korr"), [](TfmMainFibu*) {
        MitSicherungUndProtokoll(QStringLiteral("UVA_Konto 9999 korr"), [] {
            return QStringLiteral("%1 Bewegungen mit UVA-Konto %2 korrigiert").arg(Transitkonto::UVA_KontoUpdate9999(false)).arg(Transitkonto::Kontonummer);
        });
    });
}

void SteuerKorrekturBefehleRegistrieren()
{
    const auto eintragen = [](const char* befehl, const char* werkzeug, std::function<SteuerKorrekturen::TErgebnis()> lauf) {
        FMainFibuModulBefehle().insert(QString::fromLatin1(befehl), [werkzeug, lauf](TfmMainFibu*) {
            MitSicherungUndProtokoll(QString::fromUtf8(werkzeug), [&] {
                const SteuerKorrekturen::TErgebnis r = lauf();
                for (const QString& h : r.Hinweise)
                    ProtokollLogMeldung(h, ProtokollStufeHoeher);
                return QStringLiteral("%1 Bewegungen korrigiert").arg(r.Geaendert);
            });
        });
    };
    eintragen("miRZLdirekteVSTKorr", "RZL direkte VST Korr", [] { return SteuerKorrekturen::VSTKorr(); });
    eintragen("miInternRevChargeKorr", "to RevChargeKorr", [] { return SteuerKorrekturen::AufRevChargeAendernVomKonto(QStringLiteral("4804"), true); });
    eintragen("minichtStbSachkontoBuchungenKorr", "nichtStb Sachkonto Buchungen Korr", [] { return SteuerKorrekturen::NichtStbKorrVomKonto(true); });
}

} // namespace Konverter
