/*
 * Builds the rows of the employer-number list from the vendors and answers held by the print
 * options. The factory ties list 109 to its options class, and its row function turns each entry
 * of the manager's list into one row of nine texts. The rows show what the options hold at the
 * moment the print asks for them. A missing account, address or answer leaves its cells blank or
 * says so, and the vendor still gets a row.
 */
#include "app/accountingreports/AuswertungDienstgebernummern.h"

#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/payments/SVAGHDARec.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"

namespace Auswertung {

// Constructor and destructor stand here because the unique_ptr needs the complete TSVAGHDARecMgr,
// which the header only declares.
TDienstgebernummernCustomPrintOptions::TDienstgebernummernCustomPrintOptions() : fMgr(std::make_unique<TSVAGHDARecMgr>()) { }
TDienstgebernummernCustomPrintOptions::~TDienstgebernummernCustomPrintOptions() = default;

std::shared_ptr<IPipelineFactory> DienstgebernummernFabrik()
{
    // Built on the first call and shared by later ones, so adding and removing the factory concern
    // the same object.
    static std::shared_ptr<IPipelineFactory> fabrik = ZeilenFabrik(
        {uint16_t(kDienstgebernummern)}, QStringLiteral("Dienstgebernummern"),
        TOptionenManager {QStringLiteral("DienstgebernummernPipelinMgr"), QStringLiteral("Dienstgebernummern"),
                          QStringLiteral("TDienstgebernummernCustomPrintOptions"), OptionenPruefen<TDienstgebernummernCustomPrintOptions>()},
        [](TObject* optionen, QStringList& felder, std::vector<QVariantList>& zeilen) {
            auto* o = EigeneOptionen<TDienstgebernummernCustomPrintOptions>(optionen);
            // Without options of this class there is no manager to read, and false tells the
            // caller that no rows were made.
            if (!o)
                return false;
            TSVAGHDARecMgr* mgr = &o->mgr();
            const auto jaNein = [](bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); };
            for (int32_t n = 0; n < mgr->Liste().Count(); ++n) {
                TSVAGHDARecItm* v = mgr->Liste().Items(n);
                TLieferant* l = v->Lieferant();
                TKonto* konto = l ? l->LKonto() : nullptr;
                TAdresse a;
                const bool mitAdresse = l && OPLiesID(a, l->fAdresse_ID);
                const TDienstgebernummernItem* i = v->Info();
                // The values must keep the order of the names in felder below. An answer with
                // FhfuListeJN true and FhfuListeEPUJN false gives "Ja" and "Nein"; an entry
                // without an answer gives "keine Antwort" and a blank.
                zeilen.push_back({konto ? konto->LKtonr().trimmed() : QString(), mitAdresse ? a.FirmenName().trimmed() : QString(),
                                  i ? i->FDienstgebernummer.trimmed() : QString(),
                                  i && i->FInAntwort ? jaNein(i->FhfuListeJN) : QStringLiteral("keine Antwort"),
                                  i && i->FInAntwort ? jaNein(i->FhfuListeEPUJN) : QString(), i ? i->Fdienstgebername : QString(),
                                  i ? i->FdienstgeberHauptanschrift : QString(), i ? i->Fhinweis : QString(),
                                  i ? i->asText() : QString()});
            }
            felder = {QStringLiteral("Ktonr"), QStringLiteral("Name"), QStringLiteral("Dienstgebernummer"), QStringLiteral("HFUListe"),
                      QStringLiteral("EPU"), QStringLiteral("Dienstgebername"), QStringLiteral("Anschrift"), QStringLiteral("Hinweis"),
                      QStringLiteral("Info")};
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
