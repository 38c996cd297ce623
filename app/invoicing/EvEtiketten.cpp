/*
 * Prints one customer label by gathering an administration record and its linked records into a
 * single object that the print forms read by property name. Drucken publishes that object through
 * a process-wide pointer, fills it, looks up the form and starts the print; the pipeline built by
 * the factory fetches its values through the same pointer. Outside a print the pointer is null and
 * the pipeline has no rows. The factory has to be installed for the list to get this pipeline.
 */
#include "app/invoicing/EvEtiketten.h"

#include "app/invoicing/EigenverwaltungDaten.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenFabrik.h"
#include "app/printing/StapelDruck.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/LiesID.h"
#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <cmath>
#include <iterator>

namespace {

// Each name is both the property the forms see and the key into the label's texts, so it must
// match the SetText calls in Fuellen exactly; a name that differs reads empty. The first two
// entries are registered ahead of KontoSaldo, so their position matters.
const char* const kEtikettTexte[] = {"KundenKontoNr", "MatchCode", "Name1", "Name3", "Name2", "Strasse", "Ort", "Telefon1", "Telefon2", "Fax",
                                  "EMail", "Ansprechpartner", "Abteilung", "AnsprechpartnerTelefon", "AnsprechpartnerMobilTel",
                                  "AnsprechpartnerPrivatTel", "AnsprechpartnerFax", "AnsprechpartnerEMailGeschaeft",
                                  "AnsprechpartnerEMailPrivat", "HaendlerKontoNr", "HaendlerName", "HaendlerAnschrift", "HaendlerOrt",
                                  "RechnungsName", "RechnungsAnschrift", "RechnungsOrt", "DiskettenFormat", "Text"};
const char* const kEtikettSchalter[] = {"EndAbnehmer", "SperrKennung", "HLServer"};
// The update medium as the administration window offers it.
const char* const kEtikettMedium[] = {"Internet", "CDROM", "Kein Update"};

// Returns the pointer by reference, so Drucken can set and clear what Aktuell reads. It does not
// own the label.
TKundenEtiketten*& etikettAktuell()
{
    static TKundenEtiketten* instanz = nullptr;
    return instanz;
}

std::unique_ptr<TAdresse> etikettAdresse(int32_t id)
{
    auto a = std::make_unique<TAdresse>();
    return id != 0 && LiesID(*a, id) ? std::move(a) : nullptr;
}

class TEtikettenFabrik : public IPipelineFactory {
public:
    // The manager "KundenEtiketten" with its one object pipeline over the label being printed.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != EvEtiketten::kListe)
            return nullptr;
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("KundenEtiketten"));
        auto* p = m->Add<TObjectPipeline>(QStringLiteral("KundenEtiketten"));
        p->SetProp(QStringLiteral("UserName"), QStringLiteral("KundenEtiketten"));
        p->SetInstanceClass(QStringLiteral("TKundenEtiketten"));
        // One row while a label is being printed, otherwise none. Both callbacks ask for the
        // current label on each call instead of keeping a pointer, so a read after the print gives
        // an empty value, not a dangling access.
        p->Bind(PfadNamen(TKundenEtiketten::StaticClass(), QString()), [] { return TKundenEtiketten::Aktuell() ? 1 : 0; },
                [](int, const QString& feld) -> QVariant {
                    TKundenEtiketten* e = TKundenEtiketten::Aktuell();
                    return e ? PfadWert(TInstance(e), feld) : QVariant();
                });
        p->SetRecordClass(TKundenEtiketten::StaticClass());
        p->SetReadsRecordPaths(true);
        if (TKundenEtiketten* e = TKundenEtiketten::Aktuell())
            p->Setinstance(TInstance(e));
        // The caller takes over the manager.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }
};

// Kept outside the two functions below, so that Entfernen works on the very factory Installieren
// was given.
std::shared_ptr<IPipelineFactory>& etikettenFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

// One getter serves all text properties: the property's own name is the key, so a new text needs
// only a table entry and a SetText call.
static void etikettText(void* i, const TPropInfo& p, TPropData& o) { o.Str = qk_rtti::cast<TKundenEtiketten>(i)->Text(p.Name); }
static void etikettSchalter(void* i, const TPropInfo& p, TPropData& o) { o.Ord = qk_rtti::cast<TKundenEtiketten>(i)->Schalter(p.Name) ? 1 : 0; }

QK_DEFINE_CLASS_EX(TKundenEtiketten, "EvEtiketten", [](auto& m) {
    // In the order the forms list them: account number and match code, the balance, the texts.
    for (int i = 0; i < 2; ++i)
        m.AddProp(QString::fromLatin1(kEtikettTexte[i]), GetTypeInfoPP(tikString), etikettText, nullptr);
    // The balance is registered as an integer, which is why Fuellen rounds it, and stands between
    // text entries 1 and 2 of the table.
    m.AddProp(QStringLiteral("KontoSaldo"), GetTypeInfoPP(tikInteger), QK_GETORD(TKundenEtiketten, KontoSaldo), nullptr);
    for (size_t i = 2; i < std::size(kEtikettTexte); ++i)
        m.AddProp(QString::fromLatin1(kEtikettTexte[i]), GetTypeInfoPP(tikString), etikettText, nullptr);
    for (const char* name : kEtikettSchalter)
        m.AddProp(QString::fromLatin1(name), GetTypeInfoPP(tikBoolean), etikettSchalter, nullptr);
    m.AddProp(QStringLiteral("Kunde"), TKunde::StaticClass()->ClassInfo(), QK_GETOBJ(TKundenEtiketten, Kunde), nullptr);
})

TKundenEtiketten::TKundenEtiketten() = default;
// Defined here, where TKunde is a complete type; the header only declares it, and the unique_ptr
// member needs the full type to delete it.
TKundenEtiketten::~TKundenEtiketten() = default;

// Takes a copy, so the label stays valid after the caller's record is gone, as happens at the end
// of Fuellen. Null drops the copy. The const_cast is needed because Assign takes a non-const
// pointer.
void TKundenEtiketten::SetKunde(const TKunde* kunde)
{
    if (!kunde) {
        fKunde.reset();
        return;
    }
    if (!fKunde)
        fKunde = std::make_unique<TKunde>();
    fKunde->Assign(const_cast<TKunde*>(kunde));
}

TKundenEtiketten* TKundenEtiketten::Aktuell() { return etikettAktuell(); }

namespace EvEtiketten {

// Expects a fresh label: where a linked record is missing, its texts are not set and read empty,
// whereas a label used before would still show the previous customer's values there.
void Fuellen(const TEigenverwaltung& ev, TKundenEtiketten& e)
{
    std::unique_ptr<TKunde> kunde = ev.KundeLesen();
    e.SetKunde(kunde.get());
    if (kunde) {
        e.SetText(QStringLiteral("KundenKontoNr"), kunde->LKtonr().trimmed());
        // Rounded to whole units, halves away from zero: 1234.50 becomes 1235 and -1234.50 becomes
        // -1235. Without an account the balance keeps its initial 0.
        if (TKonto* konto = kunde->LKonto())
            e.SetKontoSaldo(int32_t(std::llround(konto->LSaldo().ToDouble())));
    }
    // The customer ID of the administration record is an address ID, so the address can be filled
    // even when no customer record exists.
    if (auto a = etikettAdresse(ev.fKunde_ID)) {
        e.SetText(QStringLiteral("MatchCode"), a->LMatchcode().trimmed());
        e.SetText(QStringLiteral("Name1"), a->LFirmenname_1().trimmed());
        // Name3 carries the second firm-name line and Name2 the third, as the forms expect.
        e.SetText(QStringLiteral("Name3"), a->LFirmenname_2().trimmed());
        e.SetText(QStringLiteral("Name2"), a->LFirmenname_3().trimmed());
        e.SetText(QStringLiteral("Strasse"), a->LStrasse().trimmed());
        e.SetText(QStringLiteral("Ort"), a->LOrt().trimmed());
        e.SetText(QStringLiteral("Telefon1"), a->LTelefon_1().trimmed());
        e.SetText(QStringLiteral("Telefon2"), a->LTelefon_2().trimmed());
        e.SetText(QStringLiteral("Fax"), a->LFax().trimmed());
        e.SetText(QStringLiteral("EMail"), a->LE_Mail().trimmed());
    }
    TAnsprechpartner ap;
    if (ev.fAnsprechpartner_ID != 0 && LiesID(ap, ev.fAnsprechpartner_ID)) {
        e.SetText(QStringLiteral("Ansprechpartner"), ap.Bezeichnung().trimmed());
        if (TBaseAbteilung* abt = ap.LAbteilung())
            e.SetText(QStringLiteral("Abteilung"), abt->LBezeichnung().trimmed());
        e.SetText(QStringLiteral("AnsprechpartnerTelefon"), ap.LTelefon().trimmed());
        e.SetText(QStringLiteral("AnsprechpartnerMobilTel"), ap.LTelefon_mobil().trimmed());
        e.SetText(QStringLiteral("AnsprechpartnerPrivatTel"), ap.LTelefon_privat().trimmed());
        e.SetText(QStringLiteral("AnsprechpartnerFax"), ap.LFax().trimmed());
        e.SetText(QStringLiteral("AnsprechpartnerEMailGeschaeft"), ap.LE_Mail().trimmed());
        e.SetText(QStringLiteral("AnsprechpartnerEMailPrivat"), ap.LE_Mail_privat().trimmed());
    }
    // The dealer is stored as an address; an account number appears only if that address also has
    // a customer record.
    if (auto h = etikettAdresse(ev.fHaendler_Adresse_ID)) {
        if (TKunde* hk = h->LKunde())
            e.SetText(QStringLiteral("HaendlerKontoNr"), hk->LKtonr().trimmed());
        e.SetText(QStringLiteral("HaendlerName"), h->FirmenName().trimmed());
        e.SetText(QStringLiteral("HaendlerAnschrift"), h->FirmenAnschrift().trimmed());
        e.SetText(QStringLiteral("HaendlerOrt"), h->FirmenOrt().trimmed());
    }
    // The billing customer, which may be the customer itself.
    if (kunde && kunde->fRechnung_Adresse_ID != 0)
        if (auto r = etikettAdresse(kunde->fRechnung_Adresse_ID)) {
            // With no billing address ID these three stay unset; the customer's own address is not
            // put in their place.
            e.SetText(QStringLiteral("RechnungsName"), r->FirmenName().trimmed());
            e.SetText(QStringLiteral("RechnungsAnschrift"), r->FirmenAnschrift().trimmed());
            e.SetText(QStringLiteral("RechnungsOrt"), r->FirmenOrt().trimmed());
        }
    const int medium = int(ev.fDiskformat);
    // 0 to 2 pick a text, so 1 gives "CDROM"; any other stored value gives an empty one.
    e.SetText(QStringLiteral("DiskettenFormat"), medium >= 0 && medium < 3 ? QString::fromLatin1(kEtikettMedium[medium]) : QString());
    e.SetText(QStringLiteral("Text"), EVText(ev.LText()));
    e.SetSchalter(QStringLiteral("EndAbnehmer"), ev.fEndAbnehmer);
    e.SetSchalter(QStringLiteral("SperrKennung"), ev.fSperrKennung);
    e.SetSchalter(QStringLiteral("HLServer"), ev.fHL_Server);
}

void Drucken(const TEigenverwaltung& ev)
{
    auto etikett = std::make_unique<TKundenEtiketten>();
    etikettAktuell() = etikett.get();
    // Clears the pointer on every way out, including the exception for a missing form. Declared
    // after the label, it is destroyed first, so the pointer never outlives the object it names.
    struct TFreigabe {
        ~TFreigabe() { etikettAktuell() = nullptr; }
    } freigabe;
    Fuellen(ev, *etikett);
    std::unique_ptr<TFormular> form = ListenDruck::SucheFormularFuerListe(int16_t(kListe), 0);
    if (!form)
        throw EValidationViolation(QStringLiteral("Es wurd kein Qxr-Etikettendruck-Formular angelegt.\r\n"
                                                  "Die Produktkunden-Daten konnten nicht gedruckt werden."));
    // Read a second time because Fuellen keeps its customer record to itself; it may be null when
    // the customer is missing.
    std::unique_ptr<TKunde> kunde = ev.KundeLesen();
    bool bildschirm = false;
    TDruckmedium medium = dmDrucker;
    ListenDruck::DruckeMitDialog(form.get(), kListe, nullptr, bildschirm, medium, 1, nullptr, nullptr, -1, kunde.get());
}

void Installieren() { PipelineFabrikInstallieren<TEtikettenFabrik>(etikettenFabrik()); }
void Entfernen() { PipelineFabrikEntfernen(etikettenFabrik()); }

} // namespace EvEtiketten
