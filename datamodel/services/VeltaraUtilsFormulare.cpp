#include "datamodel/services/VeltaraUtilsFormulare.h"

#include "datamodel/services/InTransaction.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKl.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::function<QString(const QString&)> gFormulareTranslate;
std::function<void(QStringList&)> gFormulareAngemeldete;
std::function<bool(const QByteArray&)> gFormulareLeeresLayout;

// After ten inserts in a row that find the form present, the older ones are taken to be there.
constexpr int kFormulareVorhandenFolge = 10;
// The form group of documents: only its forms carry a language.
constexpr int8_t kFormulareGruppeBelege = 1;

// Reads the printer assignment of a form for a user; a missing one gives an empty name and no
// trays, as a freshly initialised assignment holds.
// A printer field holds its name blank-padded; a field never written holds zero bytes.
QString formulareDruckername(const QString& feld)
{
    const qsizetype nul = feld.indexOf(QChar(0));
    QString name = nul >= 0 ? feld.left(nul) : feld;
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

bool formulareZuordnungLesen(int32_t formularID, int32_t benutzerID, QString& drucker, int16_t& erste, int16_t& folge)
{
    TBaseDruckerzuordnung z;
    TMkPB* pb = z.GetPB();
    z.SetKeyFormularIDBenutzerID(formularID, benutzerID);
    pb->SetStatusFilter({4});
    pb->Get(5);
    if (pb->status() != 0) {
        drucker.clear();
        erste = folge = -1;
        return false;
    }
    drucker = formulareDruckername(z.LFormulardrucker());
    erste = z.fSchacht_Erste_Seite;
    folge = z.fSchacht_Folgeseite;
    return true;
}

// Reads a user record by its key; a missing record raises the engine error.
template <class Layout, class SetKey>
std::unique_ptr<Layout> formulareBenutzerLesen(SetKey setKey)
{
    auto rec = std::make_unique<Layout>();
    TMkPB* pb = rec->GetPB();
    setKey(*rec);
    pb->Get(5);
    return rec;
}

// The printer and trays of a form group (1 to 5) of the client or program user; both user
// tables keep them alike. A user without a record raises the engine error.
template <class Layout>
void formulareGruppenDrucker(int32_t benutzerID, int8_t gruppe, QString& drucker, int16_t& erste, int16_t& folge)
{
    auto u = formulareBenutzerLesen<Layout>([&](Layout& r) { r.SetKeySBenutzerID(benutzerID); });
    const int i = qklayout::ElementIndex(gruppe, 5);
    drucker = formulareDruckername(u->LFormulardrucker(gruppe));
    erste = u->fSchacht_Erste_Seite[i];
    folge = u->fSchacht_Folgeseite[i];
}

enum class FormulareSprache { Keine, Gefunden, Ueberspringen };

// The client language of a global form's three-character language code.
FormulareSprache formulareSpracheErmitteln(const DFibuBase::TBaseFormular& global, int32_t& spracheID)
{
    spracheID = 0;
    static const char kNul[3] = {0, 0, 0};
    if (std::memcmp(global.fSprache_Sprache, kNul, 3) == 0) {
        // The mark of a form whose language is the client's own.
        spracheID = mandantInland->Sprache()->ID;
        return FormulareSprache::Gefunden;
    }
    const QString code = global.LSprache_Sprache();
    if (code.trimmed().isEmpty())
        return FormulareSprache::Keine;
    TBaseSprache s;
    TMkPB* pb = s.GetPB();
    s.SetKeySprache(code);
    pb->SetStatusFilter({4});
    pb->Get(5);
    if (pb->status() != 0)
        return FormulareSprache::Ueberspringen;
    spracheID = s.fID;
    return FormulareSprache::Gefunden;
}

bool formulareMitSprache() { return mandantInland && mandantInland->Sprache().has_value(); }

// The global form's row as the client's row: both tables lay their fields out alike, the
// language code sitting where the client keeps its language reference.
void formulareKopieren(const DFibuBase::TBaseFormular& global, TFormularSync& ziel)
{
    static_assert(sizeof(DFibuBase::TBaseFormularRow) == sizeof(TBaseFormularRow));
    std::memcpy(static_cast<TBaseFormularRow*>(&ziel), static_cast<const DFibuBase::TBaseFormularRow*>(&global),
                sizeof(TBaseFormularRow));
}

} // namespace

QString PrinterNameToMyPrinterName(const QString& name) { return gFormulareTranslate ? gFormulareTranslate(name) : name; }

void SetPrinterNameTranslation(std::function<QString(const QString&)> translate) { gFormulareTranslate = std::move(translate); }

void SetAngemeldeteBenutzerQuelle(std::function<void(QStringList&)> fill) { gFormulareAngemeldete = std::move(fill); }

void SetLeeresReportLayoutTest(std::function<bool(const QByteArray&)> test) { gFormulareLeeresLayout = std::move(test); }

TDruckerherkunft ErmittleDruckerherkunft(int32_t formularID, int32_t benutzerID, int8_t formulargruppe,
                                         QString& drucker, int16_t& schachtErsteSeite, int16_t& schachtFolgeseite)
{
    TDruckerherkunft result = TDruckerherkunft::dhUnbestimmt;
    if (dbMandant) {
        bool gelesen = false;
        if (formularID != 0 && benutzerID != 0) {
            gelesen = formulareZuordnungLesen(formularID, benutzerID, drucker, schachtErsteSeite, schachtFolgeseite);
            result = TDruckerherkunft::dhBenutzerFormular;
        } else {
            drucker.clear();
            schachtErsteSeite = schachtFolgeseite = -1;
        }
        if (drucker.isEmpty() || !gelesen) {
            if (formularID != 0) {
                gelesen = formulareZuordnungLesen(formularID, 0, drucker, schachtErsteSeite, schachtFolgeseite);
                result = TDruckerherkunft::dhFormular;
            } else {
                drucker.clear();
                schachtErsteSeite = schachtFolgeseite = -1;
            }
        }
        // Without a form group the users' printers do not apply: the form's own answer stands.
        if (formulargruppe > 0 && benutzerID != 0 && (drucker.isEmpty() || !gelesen)) {
            formulareGruppenDrucker<TBaseMBenutzer>(benutzerID, formulargruppe, drucker, schachtErsteSeite, schachtFolgeseite);
            result = TDruckerherkunft::dhFormulargruppeMandant;
            if (drucker.isEmpty()) {
                formulareGruppenDrucker<DFibuBase::TBasePBenutzer>(benutzerID, formulargruppe, drucker, schachtErsteSeite,
                                                                  schachtFolgeseite);
                result = TDruckerherkunft::dhFormulargruppe;
            }
            if (drucker.isEmpty()) {
                auto sb = formulareBenutzerLesen<DSystemBase::TBaseSBenutzer>(
                    [&](DSystemBase::TBaseSBenutzer& r) { r.SetKeyID(benutzerID); });
                drucker = formulareDruckername(sb->LDrucker());
                schachtErsteSeite = schachtFolgeseite = -1;
                result = TDruckerherkunft::dhBenutzer;
            }
            if (drucker.isEmpty()) {
                drucker = kWindowsStandarddrucker;
                schachtErsteSeite = schachtFolgeseite = -1;
                result = TDruckerherkunft::dhWinSystemeinstellung;
            }
        }
    }
    drucker = PrinterNameToMyPrinterName(drucker);
    return result;
}

void StdGlbFormulareSynchronisieren()
{
    if (!formulareMitSprache())
        return;
    DFibuBase::TBaseFormular global;
    TFormularSync kopie;
    global.GetPB()->SetStatusFilter({9});
    kopie.GetPB()->SetStatusFilter({5});
    RunInTransaction([&] {
        int vorhanden = 0;
        global.GetPB()->SetKeyNo(0);
        for (global.GetPB()->Last(); global.GetPB()->status() == 0; global.GetPB()->Prev()) {
            kopie.Init();
            formulareKopieren(global, kopie);
            int32_t spracheID = 0;
            if (formulareSpracheErmitteln(global, spracheID) == FormulareSprache::Ueberspringen)
                continue;
            kopie.fSprache_ID = spracheID;
            kopie.fNachfolgerform_ID = 0;
            kopie.GetPB()->Insert();
            if (kopie.GetPB()->status() != 0) {
                if (++vorhanden >= kFormulareVorhandenFolge)
                    break;
            } else {
                vorhanden = 0;
            }
        }
    });
}

void InstallFormulareSynchronisation() { TMandantInland::StdGlbFormulareSynchronisieren = &StdGlbFormulareSynchronisieren; }

void AlleStdGlbFormulareSynchronisieren(bool retryErlaubt)
{
    if (!formulareMitSprache())
        return;
    bool nochmals = false;
    {
        TWaitScope wait;
        WaitIndicator().Init(-1, -1, QStringLiteral("Synchronisiere:"));
        DFibuBase::TBaseFormular global;
        TFormularSync kopie;
        TBaseFormular vorhanden;
        global.GetPB()->SetStatusFilter({9});
        if (retryErlaubt)
            vorhanden.GetPB()->SetStatusFilter({4, 5});
        else
            vorhanden.GetPB()->SetStatusFilter({4});
        RunInTransaction([&] {
            global.GetPB()->SetKeyNo(0);
            for (global.GetPB()->First(); global.GetPB()->status() == 0; global.GetPB()->Next()) {
                kopie.Init();
                formulareKopieren(global, kopie);
                int32_t spracheID = 0;
                const TListenInfo* liste = ListInfoPtr(global.fListen_ID);
                if (liste && liste->Gruppe == kFormulareGruppeBelege
                    && formulareSpracheErmitteln(global, spracheID) == FormulareSprache::Ueberspringen)
                    continue;
                kopie.fSprache_ID = spracheID;
                vorhanden.SetKeyCode(kopie.LKategorie_Nr(), kopie.fSprache_ID, kopie.fListen_ID, kopie.fCode,
                                     kopie.LHerkunft_Nr());
                vorhanden.GetPB()->Get(5);
                WaitIndicator().Info(-1, kopie.LVariante());
                if (vorhanden.GetPB()->status() != 0) {
                    kopie.fNachfolgerform_ID = 0;
                    try {
                        kopie.GetPB()->InclStatusFilterAll();
                        kopie.GetPB()->Insert();
                    } catch (const Exception&) {
                        // A form that cannot be copied stays missing; the others still go in.
                    }
                } else {
                    vorhanden.GetPB()->Update();
                    if (vorhanden.GetPB()->status() == 5)
                        nochmals = true;
                }
            }
            TBaseFormular mandant;
            mandant.GetPB()->SetStatusFilter({9});
            mandant.GetPB()->SetKeyNo(0);
            for (mandant.GetPB()->First(); mandant.GetPB()->status() == 0; mandant.GetPB()->Next())
                WaitIndicator().Info(-1, mandant.LVariante());
        });
    }
    if (nochmals)
        AlleStdGlbFormulareSynchronisieren(false);
}

void AlleLeerenGlbFormulareLoeschen(bool flag)
{
    Q_UNUSED(flag);
    QStringList angemeldet;
    if (gFormulareAngemeldete)
        gFormulareAngemeldete(angemeldet);
    if (!angemeldet.isEmpty())
        return;

    // The candidates first: removing while walking the key would move the walk.
    std::vector<int32_t> kandidaten;
    {
        TBaseFormular f;
        TMkPB* pb = f.GetPB();
        f.SetKeyRHerkunft(fhGlobal);
        pb->SetStatusFilter({4, 9});
        for (pb->Get(9); pb->status() == 0 && f.LHerkunft_Nr() == fhGlobal; pb->Next())
            kandidaten.push_back(f.fID);
    }
    for (int32_t id : kandidaten) {
        DFibuKl::TFormular global;
        TMkPB* gpb = global.GetPB();
        global.SetKeyID(id);
        gpb->SetStatusFilter({4});
        gpb->Get(5);
        if (gpb->status() != 0)
            continue;
        QByteArray daten;
        {
            TMultiRecStream s(&global, DFibuKl::TFormulardaten::StaticClass(), false);
            daten.resize(s.GetSize());
            daten.resize(s.Read(daten.data(), int(daten.size())));
        }
        const bool leer = daten.isEmpty() || (gFormulareLeeresLayout && gFormulareLeeresLayout(daten));
        if (!leer)
            continue;
        try {
            TBaseFormular f;
            TMkPB* pb = f.GetPB();
            f.SetKeyID(id);
            pb->SetStatusFilter({4});
            pb->Get(5);
            if (pb->status() == 0)
                pb->Remove();
        } catch (const Exception&) {
            // A form that cannot be removed now stays; the next run tries again.
        }
    }
}
