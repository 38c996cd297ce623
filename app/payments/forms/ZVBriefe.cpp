/*
 * Prepares the letters of a payment run (dunning letters, transfer advices and collection advices)
 * and supplies their printed forms with data. Zeigen picks a provider by the run's mode and hands
 * it to the messenger window; the provider turns the run's lines into messages, each with options
 * that hold its line. For printing, the factory registered by Installieren creates the named
 * pipelines and later fills them from the print options, which cache the run and the archive
 * documents. The line id links the parts: it is the group id of the messages and the key under
 * which changes are saved, loaded and cached. List id, provider and run must be set before the
 * window shows its data.
 */
#include "app/payments/forms/ZVBriefe.h"

#include "app/payments/forms/ZVBriefeMahnung.h"
#include "app/payments/forms/ZVBriefeRahmen.h"

#include "app/balances/BriefZeilen.h"
#include "app/banking/SepaMgr.h"
#include "app/messenger/FMassMessenger.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/printing/ListenFabrik.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"
#include "report/ReportPipeline.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>

namespace {

bool istMitteilungsListe(uint16_t id) { return id == uint16_t(kUeberweisungsmitteilung) || id == uint16_t(kEinziehungsmitteilung); }

// Only tsChecked counts as set; both other states of the three read as false.
bool gesetzt(int8_t tristate) { return tristate == int8_t(tsChecked); }

// Qt turns an invalid QDate into an empty string, so a date that converts to none prints as
// nothing.
QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The address of the line's account: the customer's or the vendor's; 0 for other accounts.
int32_t adresseDerZeile(TZahlungsverkehrZeile& z)
{
    TKonto* k = z.LKonto();
    if (!k)
        return 0;
    // The two account kinds keep their address in different fields. The 0 returned for other
    // accounts makes laufLesen skip the line, so it gets no letter.
    if (k->LKontoart_Nr() == kaLieferantenkonto)
        return k->fLieferant_Adresse_ID;
    if (k->LKontoart_Nr() == kaKundenkonto)
        return k->fKunde_Adresse_ID;
    return 0;
}

// The address is a customer's whose dunning type sends letters to the invoice contact.
bool rechnungsAnsprechpartner(TAdresse& adresse)
{
    // The order of the tests matters: an address without a customer, such as a pure vendor's, ends
    // at the null check, and a dunning type id of 0 is not looked up.
    TKunde* kunde = adresse.LKunde();
    TMahnart art;
    return kunde && kunde->fMahnart_ID != 0 && OPLiesID(art, kunde->fMahnart_ID) && art.fDruckAnRechnungAnsp;
}

// The customer's invoice contact, or under the in-house customer administration (clients up to
// 10) its fixed accounting contact, unless that one refuses e-mail.
bool fuerRechnungen(TAdresse& adresse, TAnsprechpartner& ap)
{
    TKunde* kunde = adresse.LKunde();
    if (kunde && kunde->fRechnungAnsprechp_ID != 0 && int32_t(kunde->fRechnungAnsprechp_ID) == int32_t(ap.fID))
        return true;
    // Reached only when the contact is not the customer's own invoice contact, so a "NEIN" there
    // has no effect on that one. The comparison ignores case and outer blanks: " nein" refuses as
    // well, an empty address does not.
    return !EigenverwaltungActiv.isEmpty() && FibuInfo && FibuInfo->Mandant() && FibuInfo->Mandant()->fCode <= 10
           && int32_t(ap.fAbteilung_Code) == 299 && int32_t(ap.fCode) == 1 && ap.LE_Mail().trimmed().toUpper() != QLatin1String("NEIN");
}

// The amount a letter names for a payment: what goes to the vendor in a payment run, what is
// drawn from the customer in a collection run, each as a positive amount, as the run's list
// shows it (the run's movements settle the item, so they carry the item's opposite sign).
Currency briefBetrag(Currency c) { return Currency() - c; }

// A detail's payment (or discount) movement in its primary part with the detail's sign.
Currency detailAnteil(TZahlungsZeileDetail& d, int32_t bewegungID)
{
    // An id of 0 means the detail has no such movement, for example no discount. That and a failed
    // read both give a zero amount, so the form still gets a number.
    TOPBewegung b;
    if (bewegungID == 0 || !OPLiesID(b, bewegungID))
        return {};
    const TbetragRec* r = b.LBetragRec();
    const Currency c = r ? r->LBetragPrimaer() : Currency();
    // With a movement of -100.00, a multiplier of 1 keeps -100.00, which briefBetrag then shows as
    // 100.00; a multiplier of -1 gives 100.00 here and -100.00 on the letter.
    return d.Multiplikator() == -1 ? Currency() - c : c;
}

// The pipelines of the letters' forms, in the order the forms know them.
const QStringList kPipelines = {QStringLiteral("Zahlungsverkehr"), QStringLiteral("ZahlungsverkehrZeile"),
                                QStringLiteral("ZahlungsZeileDetail"), QStringLiteral("ArchivBelege"),
                                QStringLiteral("ArchivBelegSeiten"), QStringLiteral("OP_Header"), QStringLiteral("Optionen")};

// What the form reads of the letter being printed through "Optionen".
const QStringList kOptionenFelder = {QStringLiteral("co.MitBriefkopf"),     QStringLiteral("co.MitBrieffuss"),
                                     QStringLiteral("co.Sprache_Sprache"),  QStringLiteral("co.Mahnstufe"),
                                     QStringLiteral("co.Mahnbetrag"),       QStringLiteral("co.MitNichtGemahnteOP"),
                                     QStringLiteral("co.MitZahlscheintext"), QStringLiteral("co.MitArchivBeleg"),
                                     QStringLiteral("co.AufMahnsperrliste"), QStringLiteral("co.HatArchivBelege"),
                                     QStringLiteral("OPNachProjekten"),
                                     QStringLiteral("Optimiert"),           QStringLiteral("Probedruck")};

// Answers one field of the "Optionen" pipeline. Names are compared exactly, so a new field needs
// the same spelling here and in kOptionenFelder; a name that matches nothing gives an invalid
// QVariant. po must not be null.
QVariant optionenWert(TMassMessengerZVZCustomPrintOptions* po, TMassMessage* msg, const QString& feld)
{
    // These three belong to the whole job and are answered even when there is no letter.
    if (feld == QLatin1String("OPNachProjekten"))
        return po->OPNachProjekten;
    if (feld == QLatin1String("Optimiert"))
        return po->Optimiert;
    if (feld == QLatin1String("Probedruck"))
        return po->Probedruck;
    auto* o = msg ? dynamic_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions()) : nullptr;
    if (!o)
        return {};
    if (feld == QLatin1String("co.MitBriefkopf"))
        return o->MitBriefkopf;
    if (feld == QLatin1String("co.MitBrieffuss"))
        return o->MitBrieffuss;
    if (feld == QLatin1String("co.Sprache_Sprache"))
        return o->Sprache_Sprache;
    if (feld == QLatin1String("co.HatArchivBelege")) {
        // Called for its side effect: it sets HatArchivBelege for this letter. Without it the flag
        // would depend on whether the form had already read the archive pipeline.
        po->PipeNeedsDataBA(msg);
        return o->HatArchivBelege;
    }
    // The remaining fields exist for dunning letters only; an advice gets an invalid value for
    // them.
    auto* m = dynamic_cast<TMassMessageCustomOptionsMahnung*>(o);
    if (!m)
        return {};
    if (feld == QLatin1String("co.Mahnstufe"))
        return m->Mahnstufe;
    if (feld == QLatin1String("co.Mahnbetrag"))
        return m->Mahnbetrag.ToDouble();
    if (feld == QLatin1String("co.MitNichtGemahnteOP"))
        return m->MitNichtGemahnteOP;
    if (feld == QLatin1String("co.MitZahlscheintext"))
        return m->MitZahlscheintext;
    if (feld == QLatin1String("co.MitArchivBeleg"))
        return m->MitArchivBeleg;
    if (feld == QLatin1String("co.AufMahnsperrliste"))
        return m->AufMahnsperrliste();
    return {};
}

// Flags as 1 and 0, so that a form's visibility formula reads them.
QVariant optionenFeld(TMassMessengerZVZCustomPrintOptions* po, TMassMessage* msg, const QString& feld)
{
    // Only real bools are converted. Numbers such as the dunning level pass unchanged, and an
    // invalid value stays invalid instead of becoming 0.
    const QVariant v = optionenWert(po, msg, feld);
    return v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v;
}

// A letter's head data, on every row of its items too.
const QStringList kKopfFelder = {QStringLiteral("Brief"),        QStringLiteral("Konto"),       QStringLiteral("Name"),
                                 QStringLiteral("Datum"),        QStringLiteral("Waehrung"),    QStringLiteral("Betrag"),
                                 QStringLiteral("Skonto"),       QStringLiteral("Kopftext"),    QStringLiteral("Fusstext"),
                                 QStringLiteral("MitBriefkopf"), QStringLiteral("MitBrieffuss"), QStringLiteral("Mahnbetrag"),
                                 QStringLiteral("Mahnstufe")};
// Must stay below kKopfFelder, because namespace-scope objects of one file are initialised in the
// order of their definition. An item row is the 13 head values followed by 7 item values, in
// exactly this order.
const QStringList kDetailFelder = kKopfFelder + QStringList {QStringLiteral("OP_Nummer"),    QStringLiteral("OP_Datum"),
                                                             QStringLiteral("Faellig_Am"),   QStringLiteral("Zahlbetrag"),
                                                             QStringLiteral("Skontobetrag"), QStringLiteral("OP_Mahnbetrag"),
                                                             QStringLiteral("OP_Mahnstufe")};
const QStringList kBelegFelder = {QStringLiteral("BelegID"), QStringLiteral("Seiten")};

// The fields of each pipeline of kPipelines, in that order.
std::vector<QStringList> pipelineFelder()
{
    // Paired with kPipelines by index. CreatePipelineMgr reads one entry here per pipeline name,
    // so a pipeline added there without its field list here would read past the end of the vector.
    return {{QStringLiteral("Bezeichnung"), QStringLiteral("Datum")}, kKopfFelder, kDetailFelder, kBelegFelder,
            ZVListe::SeitenFelder(), ZVBriefe::NichtGemahnteFelder(), kOptionenFelder};
}

// The ids of the open items that the run's lines on the account dun.
std::vector<int32_t> gemahnteOP(int32_t laufID, int32_t kontoID)
{
    // The account's lines only, by the run's account key: a letter never reads the whole run.
    std::vector<int32_t> zeilen;
    TBaseZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyKonto(laufID, kontoID, 0, 0, 0);
    // The key only fixes where reading starts. Next runs on into the records of other accounts, so
    // run and account are compared at each step and the first foreign record ends the loop.
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == laufID && int32_t(z.fKonto_ID) == kontoID;
         z.GetPB()->Next())
        zeilen.push_back(z.fID);
    std::vector<int32_t> ids;
    for (const int32_t zeileID : zeilen)
        for (int32_t did : ZVLauf::DetailIDs(zeileID)) {
            TZahlungsZeileDetail d;
            if (OPLiesID(d, did))
                ids.push_back(d.fOP_Header_ID);
        }
    // An id can occur twice when two details point to the same open item. NichtGemahnteOP only
    // tests whether an id is contained, so duplicates make no difference to it.
    return ids;
}

// The job's letters: the run, one row per letter, one row per item of each letter with the
// letter's head data (so that the form groups the items by letter), the account's open items
// that the run does not dun, and the options of the letter being printed.
class TZVBriefFabrik : public IPipelineFactory {
public:
    // The manager of the letters' forms, its pipelines with their fields; the designer asks
    // without options and gets the class of the list's options. A print run's data follow in
    // ModifyPipelineMgr once the form is read.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* cpo) override
    {
        // A null result tells the caller that this factory does not serve the list.
        if (!istBriefListe(listenId))
            return nullptr;
        // The class name matters when cpo is null, as in the designer; it must name the options
        // class that belongs to the list.
        const QString klasse = listenId == uint16_t(kMahnbriefe)            ? QStringLiteral("TMassMessengerMahnungCustomPrintOptions")
                               : listenId == uint16_t(kUeberweisungsmitteilung) ? QStringLiteral("TMassMessengerUeberweisungCustomPrintOptions")
                                                                                : QStringLiteral("TMassMessengerEinzieherCustomPrintOptions");
        auto m = FabrikManager(QStringLiteral("ZVPipelinMgr"), cpo, klasse);
        const std::vector<QStringList> felder = pipelineFelder();
        for (qsizetype i = 0; i < kPipelines.size(); ++i)
            FabrikListe(*m, kPipelines[i], felder[size_t(i)]);
        // The caller takes over the manager. Up to this point the smart pointer still owns it, so
        // an exception while the lists are added does not leak it.
        return m.release();
    }
    // Fills whichever pipelines the form kept: each is looked up by name and skipped when absent,
    // and the result is true once at least one was filled. Without print options the run, letter
    // and item lists are set with no rows, and the pipelines for open items, pages and options
    // stay unbound.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        if (!istBriefListe(listenId))
            return false;
        auto* po = dynamic_cast<TMassMessengerZVZCustomPrintOptions*>(cpo);
        // Only messages with payment options get in. The static_casts on CustomOptions() further
        // down rely on this filter.
        std::vector<TMassMessage*> briefe;
        if (po && po->mmd())
            for (TMassMessage* msg : po->mmd()->MessagesToPrint())
                if (dynamic_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions()))
                    briefe.push_back(msg);
        // May be null, when there are no options or the run cannot be read; each use below tests
        // it and then leaves the run's data empty.
        TZahlungsverkehr* lauf = po ? po->RootZV() : nullptr;
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zahlungsverkehr")))) {
            std::vector<QVariantList> rows;
            if (lauf)
                rows.push_back({lauf->LBezeichnung().trimmed(), datumText(lauf->LDatum())});
            p->SetList({QStringLiteral("Bezeichnung"), QStringLiteral("Datum")}, rows);
            gefuellt = true;
        }
        const QStringList& kopf = kKopfFelder;
        // Builds the head values of one letter, in the order of kKopfFelder. It serves both the
        // letter rows and, as a prefix, the item rows, so the two always show the same head.
        auto kopfZeile = [&](TMassMessage* msg) {
            auto* o = static_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions());
            // Has to come before Kopftext() and Fusstext(), which take their language from the
            // options' current message and not from msg.
            po->UpdateTo(msg, nullptr, nullptr);
            TZahlungsverkehrZeile& z = o->zvz();
            // The line's texts in the letter's language.
            z.OverrideMahnstufeUndSprache(0, msg->Sprache_Sprache.trimmed());
            TKonto* k = z.LKonto();
            TWaehrung* w = z.LWaehrung();
            TAdresse* a = msg->Adresse();
            auto* mahnung = dynamic_cast<TMassMessageCustomOptionsMahnung*>(o);
            // The first value is the letter's key: line and recipient together. One line can have
            // letters to several contacts, so the line id alone would merge their items into one
            // group.
            return QVariantList {msg->GruppenID() + u'/' + msg->EmpfaengerID(),
                                 k ? k->LKtonr().trimmed() : QString(),
                                 a ? a->LFirmenname_1().trimmed() : QString(),
                                 lauf ? datumText(lauf->LDatum()) : QString(),
                                 w ? w->LBezeichnung().trimmed() : QString(),
                                 briefBetrag(z.LSummeBetrag()).ToDouble(),
                                 briefBetrag(z.LSummeSkonto()).ToDouble(),
                                 po->Kopftext(),
                                 po->Fusstext(),
                                 o->MitBriefkopf,
                                 o->MitBrieffuss,
                                 mahnung ? QVariant(z.LSummeMahnbetrag().ToDouble()) : QVariant(),
                                 mahnung ? QVariant(mahnung->Mahnstufe) : QVariant()};
        };
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZahlungsverkehrZeile")))) {
            std::vector<QVariantList> rows;
            for (TMassMessage* msg : briefe)
                rows.push_back(kopfZeile(msg));
            p->SetList(kopf, rows);
            gefuellt = true;
        }
        // The letter of each item row, for the options of the letter being printed.
        auto zeilenBrief = std::make_shared<std::vector<TMassMessage*>>();
        auto* detailPipeline = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZahlungsZeileDetail")));
        if (detailPipeline) {
            const QStringList& felder = kDetailFelder;
            std::vector<QVariantList> rows;
            for (TMassMessage* msg : briefe) {
                const QVariantList k = kopfZeile(msg);
                auto* o = static_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions());
                // Each item is paired with a textual sort key. The parts are written so that text
                // order equals real order: the date in ISO form, the detail id padded to ten
                // digits. Id 57 becomes 0000000057 and sorts before 0000000123, whereas a plain
                // "57" would come after "123".
                std::vector<std::pair<QString, QVariantList>> posten;
                for (int32_t did : ZVLauf::DetailIDs(o->ZeileID())) {
                    TZahlungsZeileDetail d;
                    TOPHeader oh;
                    // A detail without a readable open item is left out of the letter's rows. The
                    // head amounts are not affected, since they come from the line's own sums.
                    if (!OPLiesID(d, did) || !OPLiesID(oh, d.fOP_Header_ID))
                        continue;
                    // By due date, by project number first when asked.
                    const QString ordnung = (po->OPNachProjekten ? d.LOP_Projektnummer().trimmed() : QString()) + u'|'
                        + d.LFaellig_Am().ToDate().toString(Qt::ISODate) + u'|' + QString::number(did).rightJustified(10, u'0');
                    // Seven values in the order of the item fields that kDetailFelder adds to the
                    // head. A change in one place needs the same change in the other.
                    posten.emplace_back(ordnung, QVariantList {oh.LOP_Nummer().trimmed(), datumText(oh.LOP_Datum()),
                                                               datumText(d.LFaellig_Am()),
                                                               briefBetrag(detailAnteil(d, d.fOP_Bewegung_ID)).ToDouble(),
                                                               briefBetrag(detailAnteil(d, d.fOP_Bew_Skonto_ID)).ToDouble(),
                                                               Currency(d.fMahnbetrag).ToDouble(), int32_t(d.fMahnstufe)});
                }
                std::stable_sort(posten.begin(), posten.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (const auto& [ordnung, werte] : posten) {
                    rows.push_back(k + werte);
                    // Must be pushed together with the row, so that row n of the pipeline and
                    // entry n here belong to the same letter. A letter without items adds neither.
                    zeilenBrief->push_back(msg);
                }
            }
            detailPipeline->SetList(felder, rows);
            gefuellt = true;
        }
        // The letter whose item row is being printed, else the job's first.
        const auto aktuellerBrief = [po, detailPipeline, zeilenBrief, briefe]() -> TMassMessage* {
            // The bookmark can lie outside the rows, before the first or after the last record,
            // and is pulled back to the nearest one. With 5 rows, -1 becomes 0 and 7 becomes 4.
            if (detailPipeline && !zeilenBrief->empty())
                return (*zeilenBrief)[size_t(std::clamp(detailPipeline->Bookmark(), 0, int(zeilenBrief->size()) - 1))];
            // No item rows at all: the first letter stands in, and with no letters the options'
            // current message, which may itself be null.
            return briefe.empty() ? (po ? po->cm() : nullptr) : briefe.front();
        };
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("OP_Header"))); p && po) {
            // Per letter, the customer's open items that the run does not dun, by date.
            auto posten = std::make_shared<std::map<TMassMessage*, std::vector<QVariantList>>>();
            // Read for all dunning letters in advance, so that printing only looks up the finished
            // rows. Advices get no entry in the map.
            for (TMassMessage* msg : briefe) {
                auto* o = static_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions());
                if (lauf && dynamic_cast<TMassMessageCustomOptionsMahnung*>(o))
                    (*posten)[msg] = ZVBriefe::NichtGemahnteOP(lauf->fID, o->zvz().fKonto_ID);
            }
            const QStringList felder = ZVBriefe::NichtGemahnteFelder();
            const auto zeilen = [posten, aktuellerBrief]() -> const std::vector<QVariantList>* {
                // Evaluated at each access, so the rows change as soon as the items of the next
                // letter are printed. A letter without an entry yields null, meaning no rows.
                const auto it = posten->find(aktuellerBrief());
                return it == posten->end() ? nullptr : &it->second;
            };
            // The functions bound here and below hold po and plain message pointers, so both must
            // live as long as the pipelines are read.
            BriefZeilen::Binden(*p, felder, zeilen);
            gefuellt = true;
        }
        // The archive documents of the letter being printed, and the pages of the document the
        // documents' pipeline is on.
        auto* belege = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("ArchivBelege")));
        // Loads on demand and only for the letter being printed. The result is null for advices,
        // for letters without archive documents switched on, and while the archive is inactive.
        const auto belegeDesBriefs = [po, aktuellerBrief]() { return po ? po->PipeNeedsDataBA(aktuellerBrief()) : nullptr; };
        if (belege) {
            ZVListe::ListeBinden(*belege, kBelegFelder, belegeDesBriefs,
                                 [](const TMassMessengerZVZCustomPrintOptions::TDetailBelegArchivData& b, const QString& f) {
                                     // Whatever field is asked other than "Seiten" gets the
                                     // document id.
                                     return f.compare(QLatin1String("Seiten"), Qt::CaseInsensitive) == 0 ? QVariant(b.Seiten) : QVariant(b.BelegID);
                                 });
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("ArchivBelegSeiten"))); p && po) {
            // Fetched again only when the documents' pipeline moves to another document.
            auto geladen = std::make_shared<std::optional<QString>>();
            const auto seiten = [po, belege, belegeDesBriefs, geladen]() -> const std::vector<ZVListe::TArchivBelegSeiten>* {
                const auto* l = belegeDesBriefs();
                // The pages follow the position of the documents' pipeline. If the form has no
                // such pipeline, the position is -1 and there are no pages.
                const int rec = belege ? belege->Bookmark() : -1;
                if (!l || rec < 0 || rec >= int(l->size()))
                    return nullptr;
                const QString& id = (*l)[size_t(rec)].BelegID;
                // An empty optional differs from every id, so the first access always loads.
                if (*geladen != id) {
                    po->PipeNeedsDataBAS(id);
                    *geladen = id;
                }
                return &po->BASDataList();
            };
            ZVListe::ListeBinden(*p, ZVListe::SeitenFelder(), seiten, [](const ZVListe::TArchivBelegSeiten& s, const QString& f) {
                // Must follow the order of SeitenFelder(). An unknown field has index -1, for
                // which value() returns an invalid QVariant instead of failing.
                const QVariantList werte = {s.Seite, s.Seiten, s.BelegID, s.Picture};
                return werte.value(int(ZVListe::SeitenFelder().indexOf(f)));
            });
            gefuellt = true;
        }
        TDataPipeline* optionen = m->PipelineByName(QStringLiteral("Optionen"));
        // Forms may lack this pipeline. It is then added, so that its fields can be read in any
        // case.
        if (!optionen && po)
            optionen = m->Add<TObjectListPipeline>(QStringLiteral("Optionen"));
        if (auto* p = dynamic_cast<TObjectPipeline*>(optionen); p && po) {
            p->SetProp(QStringLiteral("UserName"), QStringLiteral("Optionen"));
            // A single row whose values are worked out at each read. That is how one row can show
            // the options of whichever letter is being printed.
            p->Bind(kOptionenFelder, [] { return 1; },
                    [po, aktuellerBrief](int, const QString& feld) { return optionenFeld(po, aktuellerBrief(), feld); });
            gefuellt = true;
        }
        return gefuellt;
    }

private:
    static bool istBriefListe(uint16_t id) { return id == uint16_t(kMahnbriefe) || istMitteilungsListe(id); }
};

// Holds the registered factory; null means not installed, which Installieren and Entfernen both
// test.
std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

// The QPointer turns null by itself when the window is destroyed, so Zeigen then creates a new one
// instead of raising a dead window.
QPointer<TfmMassMessenger>& offenesFenster()
{
    static QPointer<TfmMassMessenger> f;
    return f;
}

} // namespace

// ---------------------------------------------------------------- options of one letter

TMassMessageCustomOptionsZVZ::TMassMessageCustomOptionsZVZ(TMassMessage* msg, int32_t zeileID)
    : TMassMessageCustomOptions(msg)
{
    zeileLesen(zeileID);
}

void TMassMessageCustomOptionsZVZ::zeileLesen(int32_t id)
{
    // Cleared first, so that an id of 0 leaves an empty line and not the data of the previous one.
    // GetDruckDokumentname relies on fID being 0 in that case.
    fZvz.Init();
    if (id != 0)
        OPLiesID(fZvz, id);
}

QString TMassMessageCustomOptionsZVZ::GetDruckDokumentname()
{
    TMassMessageDataProvider* p = mMsg() && mMsg()->mm() ? mMsg()->mm()->DataProvider() : nullptr;
    // A letter without a line has no run. The name then consists of the form's caption and a
    // trailing blank.
    TZahlungsverkehr* lauf = fZvz.fID != 0 ? fZvz.LZahlungsverkehr() : nullptr;
    return (p ? p->GetFormCaption() : QString()) + u' ' + (lauf ? datumText(lauf->LDatum()) : QString());
}

void TMassMessageCustomOptionsZVZ::ResetToDefault(bool)
{
    // Without a customer, as in letters to vendors, Zahlgruppe keeps its value.
    if (mMsg()->Kunde())
        Zahlgruppe = KundenMahnart();
    TAusgabe* a = mMsg()->Ausgabe();
    // Without an output record for the recipient both switches are off.
    MitBriefkopf = a && gesetzt(a->fBriefkopfDrucken);
    MitBrieffuss = a && gesetzt(a->fBrieffussDrucken);
    Sprache_Sprache = mMsg()->Sprache_Sprache;
    TAnsprechpartner* ap = mMsg()->OrigAnsprechpartner();
    // 0 stands for a letter addressed to the address itself, without a contact person.
    FEmpfaengerID = ap ? int32_t(ap->fID) : 0;
    CleanUpRecords();
}

// Null when message, messenger or customer is missing. The record comes from the messenger's
// cache, so callers must not free it.
TMahnart* TMassMessageCustomOptionsZVZ::KundenMahnart()
{
    TKunde* kunde = mMsg() ? mMsg()->Kunde() : nullptr;
    TMassMessenger* mm = mMsg() ? mMsg()->mm() : nullptr;
    return kunde && mm ? mm->AusgabeMgr().ZahlgruppeCache().GetData(kunde->fMahnart_ID) : nullptr;
}

void TMassMessageCustomOptionsZVZ::CleanUpRecords()
{
    // The contact entries are null in a letter that briefAnlegen created without a person, hence
    // the test in the loop.
    for (TRecord* r : {static_cast<TRecord*>(mMsg()->Adresse()), static_cast<TRecord*>(mMsg()->OrigAnsprechpartner()),
                       static_cast<TRecord*>(mMsg()->Ansprechpartner()), static_cast<TRecord*>(&fZvz)})
        if (r)
            r->ClearRelations();
}

// Takes over the line only, and reads it again by its id instead of copying the record; the print
// switches stay as they are. Options of another type are ignored.
void TMassMessageCustomOptionsZVZ::AssignFrom(TMassMessageCustomOptions* source)
{
    if (auto* o = dynamic_cast<TMassMessageCustomOptionsZVZ*>(source))
        zeileLesen(o->ZeileID());
}

// ---------------------------------------------------------------- the providers

void TMassMessageDataProviderZV::SetZV(const TZahlungsverkehr* zv)
{
    // The provider works on its own record, read afresh by id, so it does not depend on how long
    // the caller's run lives. A null run or a failed read leaves it without one.
    fZV.reset();
    if (!zv)
        return;
    fZV = std::make_unique<TZahlungsverkehr>();
    if (!OPLiesID(*fZV, zv->fID))
        fZV.reset();
}

void TMassMessageDataProviderZV::LoadMessages()
{
    fZaehler = 0;
    fOffeneZeilen.clear();
    // Judged by the run given to SetZV alone, not by those of the list: a dunning run that is no
    // longer a proposal counts as already issued.
    fAlleErledigt = fZV && fZV->LZahlungsverkehrModus_Nr() == zvMahnung && fZV->LStatus_Nr() != zsVorschlag;
    if (fAlleErledigt)
        UiServices().MessageDlg(QStringLiteral("Achtung: Alle Mahnungen wurden bereits ausgegeben!"), mtInformation, mbOKOnly, 0);
    // A list of runs takes precedence; the single run is loaded only when the list is empty.
    if (!fZVList.empty()) {
        for (int32_t id : fZVList)
            laufLesen(id);
    } else if (fZV) {
        laufLesen(fZV->fID);
    }
}

// Creates the letters of one run. A line with a readable address that passes the advice filter
// gets at least one, through three stages: contacts with active output, then the invoice contact,
// then the bare address.
void TMassMessageDataProviderZV::laufLesen(int32_t laufID)
{
    TZahlungsverkehr lauf;
    if (!OPLiesID(lauf, laufID))
        return;
    const bool mahnlauf = lauf.LZahlungsverkehrModus_Nr() == zvMahnung;
    TMMAusgabeMgr& mgr = mm()->AusgabeMgr();
    const int16_t liste = mm()->Basis_ListenID;
    for (int32_t zeileID : ZVLauf::ZeilenSortiert(laufID)) {
        TZahlungsverkehrZeile z;
        if (!OPLiesID(z, zeileID))
            continue;
        const int32_t adresseID = adresseDerZeile(z);
        TAdresse adresse;
        if (adresseID == 0 || !OPLiesID(adresse, adresseID))
            continue;
        // With the automatic advice only lines whose bank record asks for an advice get a letter.
        // Dunning runs ignore the switch.
        if (!mahnlauf && NurAutoAviso) {
            TAdresseBank* ab = z.LAdresse_Bank();
            if (!ab || !ab->fAviso_Druck)
                continue;
        }
        // Loads the recipients of this address; the GetItemByID calls below look them up, so it
        // has to come first.
        mgr.LoadOneEmpfaenger(adresseID, 0, true);
        // Every contact person whose output of the list is active gets a letter.
        bool erstellt = false;
        TAnsprechpartner ap;
        ap.GetPB()->SetStatusFilter({4, 9});
        // The lowest possible values in the two lower key parts put the start before the address's
        // first contact, whatever values it has there.
        ap.SetKeyAbteilung(adresseID, INT32_MIN, INT32_MIN);
        std::vector<int32_t> ansprechpartner;
        for (ap.GetPB()->Get(9); ap.GetPB()->status() == 0 && ap.fAdresse_ID == adresseID; ap.GetPB()->Next())
            ansprechpartner.push_back(ap.fID);
        for (int32_t apID : ansprechpartner) {
            TMMAusgabeEmpfaenger* e = mgr.Empfaenger().GetItemByID(adresseID, apID);
            TAusgabe* a = e ? e->GetAusgabe(liste) : nullptr;
            // No recipient entry, no output for this list and an inactive output are treated
            // alike: this contact gets no letter in the first stage.
            if (!a || !a->fAnsprechpartnerAktiv)
                continue;
            TAnsprechpartner person;
            if (!OPLiesID(person, apID))
                continue;
            // Several contacts can pass, each with a letter of its own for the same line; all of
            // these share the line id as group.
            briefAnlegen(adresse, &person, zeileID);
            erstellt = true;
        }
        // None of them: a customer whose dunning type prints to the invoice contact gets its
        // letter there.
        if (!erstellt && rechnungsAnsprechpartner(adresse)) {
            for (int32_t apID : ansprechpartner) {
                // The output need not be active here, but the contact must still be known as a
                // recipient.
                if (!mgr.Empfaenger().GetItemByID(adresseID, apID))
                    continue;
                TAnsprechpartner person;
                if (!OPLiesID(person, apID) || !fuerRechnungen(adresse, person))
                    continue;
                // The loop goes on after a hit: if the customer's invoice contact and the fixed
                // accounting contact are two persons, both get a letter.
                briefAnlegen(adresse, &person, zeileID);
                erstellt = true;
            }
        }
        // Last resort, so that a line is not lost because its address has no suitable contact.
        if (!erstellt)
            briefAnlegen(adresse, nullptr, zeileID);
        // Has to follow the creation of the line's messages, because the stored text is applied to
        // their group. It can change the done state, which the loop below sets again for a run
        // already issued.
        mm()->AsStringToGruppe(QString::fromLatin1(z.LZahlZeileDaten_Text()));
        // Letters that went out already stay done whatever the line kept of them.
        if (fAlleErledigt)
            for (TMassMessage* m : mm()->Messages().Alle())
                if (m->GruppenID() == QString::number(zeileID))
                    m->Erledigt = true;
    }
}

// Creates one message and hands it to the messenger. A null ap means a letter without a contact
// person.
void TMassMessageDataProviderZV::briefAnlegen(TAdresse& adresse, TAnsprechpartner* ap, int32_t zeileID)
{
    ++fZaehler;
    WaitInfoLazy(fZaehler, QString::number(fZaehler));
    // The order counts: contact, address and options must be in place before ResetToDefault,
    // because the options' defaults are read from the message's customer, output and contact.
    auto m = std::make_unique<TMassMessage>(&mm()->Messages());
    m->SetOrigAnsprechpartner(ap);
    m->SetAnsprechpartner(ap);
    m->SetAdresse(&adresse);
    m->SetCustomOptions(NeueOptionen(m.get(), zeileID));
    m->ResetToDefault(true, false);
    // Set after ResetToDefault so that the defaults cannot undo it.
    if (fAlleErledigt)
        m->Erledigt = true;
    // Notes each line with an open letter once. A line with letters to three contacts is entered
    // with the first and found again for the other two.
    if (!m->Erledigt && std::find(fOffeneZeilen.begin(), fOffeneZeilen.end(), zeileID) == fOffeneZeilen.end())
        fOffeneZeilen.push_back(zeileID);
    // The message now belongs to the messenger; m is empty from here on.
    mm()->Messages().Add(std::move(m));
}

bool TMassMessageDataProviderZV::AskPrintNextPreview()
{
    return UiServices().MessageDlg(NochAusdrucke() + QStringLiteral("\r\nAusgabe fortsetzen?"), mtConfirmation, mbYesNo, 0) == mrYes;
}

// The group id is the line id as text. If it is not a number or the line no longer exists, nothing
// is saved and nothing reported.
void TMassMessageDataProviderZV::SaveChanges(const QString& gruppenId, const QString& daten)
{
    TZahlungsverkehrZeile z;
    bool ok = false;
    const int32_t id = gruppenId.toInt(&ok);
    if (!ok || !OPLiesID(z, id))
        return;
    // Cut before the conversion: Latin-1 needs one byte per character, so 4096 characters are at
    // most 4096 bytes. Characters outside Latin-1 are lost. LoadChanges and laufLesen decode the
    // text the same way.
    z.SZahlZeileDaten_Text(daten.left(4096).toLatin1());
    z.GetPB()->Update();
}

QString TMassMessageDataProviderZV::LoadChanges(const QString& gruppenId)
{
    // The inherited text comes first and the line's own is appended; without a readable line only
    // the inherited part is returned.
    const QString geerbt = TMassMessageDataProvider::LoadChanges(gruppenId);
    TZahlungsverkehrZeile z;
    bool ok = false;
    const int32_t id = gruppenId.toInt(&ok);
    if (!ok || !OPLiesID(z, id))
        return geerbt;
    return geerbt + QString::fromLatin1(z.LZahlZeileDaten_Text());
}

void TMassMessageDataProviderZV::AlleAusgegeben(const QString& text)
{
    // Lets pending events such as repaints run before the modal dialog blocks the caller.
    QApplication::processEvents();
    UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0);
}

// ---------------------------------------------------------------- print options

TZahlungsverkehr* TMassMessengerZVZCustomPrintOptions::RootZV()
{
    // Read once and then kept as long as these options live. A failed attempt is not remembered,
    // so the next call tries again.
    if (fRootZV)
        return fRootZV.get();
    TMassMessage* erste = nullptr;
    // The first message to print determines the run; without any, the current message does.
    if (mmd() && !mmd()->MessagesToPrint().empty())
        erste = mmd()->MessagesToPrint().front();
    else
        erste = cm();
    auto* o = erste ? dynamic_cast<TMassMessageCustomOptionsZVZ*>(erste->CustomOptions()) : nullptr;
    if (!o)
        return nullptr;
    auto lauf = std::make_unique<TZahlungsverkehr>();
    if (!OPLiesID(*lauf, o->zvz().fZahlungsverkehr_ID))
        return nullptr;
    fRootZV = std::move(lauf);
    return fRootZV.get();
}

// No value, as opposed to an empty text, makes GetEmailTextEx leave the %FIRMA% placeholder
// untouched. That is the case without an account or without a customer.
std::optional<QString> TMassMessengerZVZCustomPrintOptions::FirmaNummer(TMassMessage& msg)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsZVZ*>(msg.CustomOptions());
    TKonto* k = o ? o->zvz().LKonto() : nullptr;
    if (!k || !msg.Kunde())
        return std::nullopt;
    return k->LKtonr().trimmed();
}

std::optional<QString> TMassMessengerUeberweisungCustomPrintOptions::FirmaNummer(TMassMessage& msg)
{
    // For a vendor the number comes from the vendor record and not from the account; anyone else
    // is handled by the base class.
    if (TLieferant* l = msg.Lieferant())
        return l->LEig_Kundennummer().trimmed();
    return TMassMessengerZVZCustomPrintOptions::FirmaNummer(msg);
}

// Fills subject and text. The result only says whether there is a text: on false the subject may
// still have been set, except when options or current message are missing.
bool TMassMessengerZVZCustomPrintOptions::GetEmailTextEx(QObject*, QString& betreff, QString& text)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsZVZ*>(co());
    if (!o || !cm())
        return false;
    // Must precede GetMahnText, so that subject and text come in the letter's language.
    o->zvz().OverrideMahnstufeUndSprache(0, cm()->Sprache_Sprache.trimmed());
    betreff = o->zvz().GetMahnText(maEMailBetreff).trimmed();
    text = o->zvz().GetMahnText(maEMailPDF);
    const bool mitText = !text.isEmpty();
    // The default has the same placeholders a stored subject may use, so both go through the
    // replacements below. For account 20010 the end becomes "(Ku-Nr: 20010, " plus the first name
    // line of the address and ")".
    if (betreff.isEmpty())
        betreff = Vorgabe() + QStringLiteral(", %DATUM% (Ku-Nr: %FIRMA%)");
    if (TZahlungsverkehr* lauf = RootZV())
        betreff.replace(QStringLiteral("%DATUM%"), datumText(lauf->LDatum()));
    if (const std::optional<QString> nummer = FirmaNummer(*cm()))
        betreff.replace(QStringLiteral("%FIRMA%"), *nummer + QStringLiteral(", ") + (cm()->Adresse() ? cm()->Adresse()->LFirmenname_1().trimmed() : QString()));
    return mitText;
}

TMassMessengerZVZCustomPrintOptions::~TMassMessengerZVZCustomPrintOptions()
{
    // An exception that leaves a destructor ends the program, so nothing may get past this block.
    try {
        ClearArchivCache();
    } catch (...) {
        // A job that ends must not fail on the archive's cache.
    }
}

// Returns the archive documents of a letter's line, null when it can have none, and sets
// HatArchivBelege on every path that has payment options. The pointer refers to a cache member: a
// later call for another line can replace what it points to, so it must not be kept.
const std::vector<TMassMessengerZVZCustomPrintOptions::TDetailBelegArchivData>*
TMassMessengerZVZCustomPrintOptions::PipeNeedsDataBA(TMassMessage* brief)
{
    auto* zvz = brief ? dynamic_cast<TMassMessageCustomOptionsZVZ*>(brief->CustomOptions()) : nullptr;
    auto* o = dynamic_cast<TMassMessageCustomOptionsMahnung*>(zvz);
    if (!o || !glbBelegArchivAktiv || !o->MitArchivBeleg) {
        if (zvz)
            zvz->HatArchivBelege = false;
        return nullptr;
    }
    const int32_t zeileID = o->ZeileID();
    // A hit also restores the flag, since another letter on the same line has options of its own.
    // An empty list is a hit too, so a line without documents is not searched again.
    for (TBelegeDerZeile* c : {&fBA1, &fBA2})
        if (c->id == zeileID) {
            o->HatArchivBelege = !c->liste.empty();
            return &c->liste;
        }
    fBA2 = std::move(fBA1);
    fBA1 = {zeileID, {}};
    WaitStart();
    // Ends the wait indicator on every way out, including an exception from the archive.
    const auto warten = qScopeGuard([] { WaitStop(); });
    // A set, because several items of a line can stem from the same document, which should be
    // listed once.
    std::set<QString> ids;
    for (int32_t did : ZVLauf::DetailIDs(zeileID)) {
        TZahlungsZeileDetail d;
        if (!OPLiesID(d, did))
            continue;
        const QString uid = ZVListe::EntstehungsUID(d.fOP_Header_ID);
        if (!uid.isEmpty())
            ids.insert(uid);
    }
    if (!ids.empty()) {
        // Fetches all documents in one go before the loop asks for them singly.
        ZVListe::ArchivVorladen(ids);
        for (const QString& uid : ids) {
            IGenericBeleg* beleg = ZVListe::ArchivBeleg(uid);
            // A document the archive does not return stays in the list with 0 pages, so its id
            // still reaches the form.
            fBA1.liste.push_back({uid, beleg ? beleg->GetSeitenAnzahl() : 0});
        }
    }
    o->HatArchivBelege = !fBA1.liste.empty();
    return &fBA1.liste;
}

const std::vector<ZVListe::TArchivBelegSeiten>& TMassMessengerZVZCustomPrintOptions::PipeNeedsDataBAS(const QString& belegID)
{
    // Replaces the pages of the previous document. The returned reference is to the member, so its
    // content changes with the next call.
    fBASDataList = ZVListe::ArchivSeiten(belegID);
    return fBASDataList;
}

void TMassMessengerZVZCustomPrintOptions::ClearArchivCache()
{
    // The documents are also cached behind this action, so clearing only the members below would
    // not release them. Without an action manager that step is skipped.
    if (glbActionMgr())
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPClearBelegeCache"), {});
    fBA1 = {};
    fBA2 = {};
    fBASDataList.clear();
}

QString TMassMessengerZVZCustomPrintOptions::Kopftext()
{
    // Without a current message there is no language to choose by, so the text is empty; Fusstext
    // does the same.
    return cm() ? fTexte.Text(TextStufe(), maKopf, cm()->Sprache_Sprache.trimmed()) : QString();
}

QString TMassMessengerZVZCustomPrintOptions::Fusstext()
{
    return cm() ? fTexte.Text(TextStufe(), maFuss, cm()->Sprache_Sprache.trimmed()) : QString();
}

// ---------------------------------------------------------------- start and installation

namespace ZVBriefe {

QStringList NichtGemahnteFelder()
{
    // NichtGemahnteOP builds its rows in this order, and ModifyPipelineMgr binds them by these
    // names.
    return {QStringLiteral("OP_Nummer"), QStringLiteral("OP_Datum"), QStringLiteral("Offen"), QStringLiteral("Mahnstufe")};
}

std::vector<QVariantList> NichtGemahnteOP(int32_t laufID, int32_t kontoID)
{
    // Collected once before the loop, so that the run's lines are not read again for each open
    // item.
    const std::vector<int32_t> gemahnt = gemahnteOP(laufID, kontoID);
    std::vector<QVariantList> rows;
    TOPHeader oh;
    oh.GetPB()->SetStatusFilter({4, 9});
    oh.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(), QString(), false);
    // As in gemahnteOP, the key gives the start only; the first record of another account ends the
    // loop.
    for (oh.GetPB()->Get(9); oh.GetPB()->status() == 0 && int32_t(oh.fKonto_ID) == kontoID; oh.GetPB()->Next()) {
        // Leaves out paid items and those the run duns itself, since these already appear among
        // the letter's own items.
        if (oh.fBezahlt || std::find(gemahnt.begin(), gemahnt.end(), int32_t(oh.fID)) != gemahnt.end())
            continue;
        const TbetragRec* offen = oh.LSummeOffen();
        // An item without an open sum is listed with 0.0 and not dropped.
        rows.push_back({oh.LOP_Nummer().trimmed(), datumText(oh.LOP_Datum()), offen ? offen->LBetragPrimaer().ToDouble() : 0.0,
                        int32_t(oh.fMahnstufe)});
    }
    return rows;
}

TfrmMassMessengerCustomOptionsFrame* MitteilungRahmen(QWidget* parent)
{
    using O = TMassMessageCustomOptionsZVZ;
    // Each switch is tied to its option by a member pointer, so the frame needs no code of its own
    // for the two fields.
    auto* f = new TfrmZVBriefOptionen(parent, {TfrmZVBriefOptionen::Schalter<O>("cbBriefkopf", "Briefkopf andrucken", &O::MitBriefkopf),
                                               TfrmZVBriefOptionen::Schalter<O>("cbBrieffuss", "Brieffuß andrucken", &O::MitBrieffuss)});
    // Every frame a name of its own.
    static int zaehler = 0;
    f->setObjectName(QStringLiteral("frmMassMessengerZVMitteilungCOFrame%1").arg(++zaehler));
    return f;
}

TfmMassMessenger* Zeigen(TZahlungsverkehr& run, QWidget* owner, TFormBase* liste, bool nurAviso, const std::vector<int32_t>& laeufe)
{
    // Only one letter window exists at a time. While it is open it is merely brought to the front,
    // and the run and other arguments of this call are ignored.
    if (TfmMassMessenger* offen = offenesFenster()) {
        offen->show();
        offen->raise();
        offen->activateWindow();
        return offen;
    }
    const TZVModus modus = run.LZahlungsverkehrModus_Nr();
    std::unique_ptr<TMassMessageDataProviderZV> p;
    // The transfer advice is the default: every mode other than dunning and collection ends up
    // with it.
    int16_t basisListe = kUeberweisungsmitteilung;
    if (modus == zvMahnung) {
        p = std::make_unique<TMassMessageDataProviderMahnung>();
        basisListe = kMahnbriefe;
    } else if (modus == zvEinziehung) {
        p = std::make_unique<TMassMessageDataProviderEinzieher>();
        basisListe = kEinziehungsmitteilung;
    } else {
        p = std::make_unique<TMassMessageDataProviderUeberweisung>();
    }
    // Run, filter and list of runs are set while p still owns the provider; after SetDataProvider
    // it is empty.
    p->SetZV(&run);
    p->NurAutoAviso = nurAviso;
    p->SetZVList(laeufe);
    auto* f = TFormBaseDetail::CreateModless<TfmMassMessenger>(owner, nullptr);
    if (liste) {
        // Both are held as QPointer, because either window can be closed before the provider calls
        // back. If the list is gone nothing happens.
        p->OnRefreshBrowser = [liste = QPointer<TFormBase>(liste), f = QPointer<TfmMassMessenger>(f)] {
            if (liste)
                liste->ChangeDependent(f);
        };
        liste->AddOrChangeDependent(f);
    }
    // laufLesen looks up each contact's output by this list id, so it must be set before the
    // messages are loaded.
    f->mm()->Basis_ListenID = basisListe;
    f->mm()->SetDataProvider(std::move(p));
    offenesFenster() = f;
    // Comes last, when provider, list id and the pointer to the open window are all in place.
    f->ShowData(dmChange);
    return f;
}

void Installieren()
{
    // Makes a second call harmless; the factory would otherwise be registered twice.
    if (fabrik())
        return;
    // The same pointer is kept for Entfernen, which needs it to take the factory out again.
    fabrik() = std::make_shared<TZVBriefFabrik>();
    TPipelineFactory::AddFactory(fabrik());
    ZVMitteilungDrucken = [](TZahlungsverkehr& run, TFormBase* liste) { Zeigen(run, Application().MainForm(), liste); };
    // The advices offered after a bank file.
    TZVtoSepaMgr::AvisoDrucken() = [](TZahlungsverkehr& run, bool nurAviso, const std::vector<int32_t>& laeufe, TFormBase* liste) {
        Zeigen(run, Application().MainForm(), liste, nurAviso, laeufe);
    };
}

void Entfernen()
{
    if (!fabrik())
        return;
    // Unregistered before the reset, because the call needs the pointer. After the reset,
    // Installieren can register anew.
    TPipelineFactory::RemoveFactory(fabrik());
    fabrik().reset();
    // Both hooks are emptied, so that no call reaches Zeigen while the forms' factory is not
    // registered.
    ZVMitteilungDrucken = nullptr;
    TZVtoSepaMgr::AvisoDrucken() = nullptr;
}

} // namespace ZVBriefe
