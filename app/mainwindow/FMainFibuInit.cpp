#include "app/mainwindow/FMainFibuInit.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/mainwindow/FMainFibuStdFavoriten.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/FibuParams.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"
#include "base/records/SSMkAccEngine.h"
#include "plugins/actions/ActionMgr.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtCore/QFileInfo>

#include <memory>

namespace FMainFibuInit {

TMandantInitHooks& MandantInitHooks()
{
    static TMandantInitHooks hooks;
    return hooks;
}

void StandardTabellenImportieren(const QString& importOrdner, const QString& nation)
{
    QString ordner = QDir(importOrdner).filePath(QStringLiteral("FBStdTBL"));
    if (!nation.isEmpty())
        ordner += u'/' + nation;
    if (!QFileInfo(ordner).isDir())
        return;
    if (!MandantInitHooks().StandardTabellenImportieren) {
        UiServices().MessageDlg(QStringLiteral("Der Import der Standardtabellen ist in dieser Version noch nicht verfügbar."),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    const int abgelehnt = MandantInitHooks().StandardTabellenImportieren(ordner, QStringLiteral("txt"));
    // New customers and vendors start in the nation's standard area with its payment terms.
    if (!nation.isEmpty())
        TMandantVorbildRec::SeitenvorgabenErgaenzen();
    if (abgelehnt > 0)
        UiServices().MessageDlg(QStringLiteral("Beim Import der Standarddaten wurden %1 Zeilen nicht übernommen.\r\n"
                                               "Sie stehen in den Fehlerdateien (*.ERR) im Ordner %2.")
                                    .arg(abgelehnt)
                                    .arg(QDir::toNativeSeparators(ordner)),
                                mtWarning, mbOKOnly, 0);
}

bool FirmaLesen(TBaseFirma& f)
{
    f.SetKeyID(0);
    f.GetPB()->SetStatusFilter({4});
    f.GetPB()->Get(5);
    return f.GetPB()->status() == 0;
}

// A step of a later part: the program's start writes it to the protocol; without it the user
// is told, so the step is never skipped unseen.
void NichtVerfuegbar(const QString& was)
{
    if (MandantInitHooks().NichtVerfuegbar)
        MandantInitHooks().NichtVerfuegbar(was);
    else
        UiServices().MessageDlg(was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
}

// Sets a flag of the company record (ID 0) in its own transaction, when the record is there.
void FirmaKoartIstSachkonto()
{
    BeginTransaction();
    try {
        TBaseFirma f;
        if (FirmaLesen(f)) {
            f.fKoartIstSachkonto = true;
            f.GetPB()->Update();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    if (firmenStamm)
        firmenStamm->fKoartIstSachkonto = true;
}

bool FirmaIstEinAus()
{
    TBaseFirma f;
    return FirmaLesen(f) && f.fEinAus_Modus;
}

bool MandantIstNeu()
{
    TBaseFirma f;
    if (!FirmaLesen(f))
        return true;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->First();
    return bj.GetPB()->status() != 0;
}

TImportTrenner::TImportTrenner()
    : m_fest(FormatSettingsFixed())
    , m_dezimal(FormatSettings().DecimalSeparator)
    , m_tausender(FormatSettings().ThousandSeparator)
{
    TFormatSettings f = FormatSettings();
    f.DecimalSeparator = u',';
    f.ThousandSeparator = u'.';
    SetFormatSettings(f);
}

TImportTrenner::~TImportTrenner()
{
    // Settings that followed the locale follow it again, instead of staying fixed.
    if (!m_fest) {
        FollowLocaleFormatSettings();
        return;
    }
    TFormatSettings f = FormatSettings();
    f.DecimalSeparator = m_dezimal;
    f.ThousandSeparator = m_tausender;
    SetFormatSettings(f);
}

void UVAGesamtsummeAufKZ90abInitialisieren()
{
    std::unique_ptr<TMandantDivEinst2Rec> eigene;
    TMandantDivEinst2Rec* einst = MandantDivEinstellung2;
    BeginTransaction();
    try {
        if (einst) {
            // Read again first: the set-up's steps before wrote the row through other objects.
            einst->SetKey();
            einst->GetPB()->SetStatusFilter({4});
            einst->GetPB()->Get(5);
        } else {
            eigene = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
            einst = eigene.get();
        }
        if (einst->LUVAGesamtsummeAufKZ90ab().Value() == NullDateTime) {
            einst->SUVAGesamtsummeAufKZ90ab(TDateTime::EncodeDate(2021, 1, 1));
            einst->GetPB()->Update();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void ImOrdnerAusfuehren(const QString& ordner, const std::function<void()>& schritt)
{
    const QString vorher = QDir::currentPath();
    const auto zurueck = qScopeGuard([&vorher] { QDir::setCurrent(vorher); });
    QDir::setCurrent(ordner);
    schritt();
}

void KontakteInitialisieren()
{
    // The kind a contact person without one gets: the kind with ID 1 when there are kinds, else
    // "AP" made for it.
    TBaseKontaktart art;
    art.GetPB()->SetStatusFilter({4, 9});
    art.GetPB()->First();
    bool mitArt = false;
    if (art.GetPB()->status() == 0) {
        art.SetKeyID(1);
        art.GetPB()->Get(5);
        mitArt = art.GetPB()->status() == 0;
    } else {
        BeginTransaction();
        try {
            art.Init();
            art.SCode(QStringLiteral("AP"));
            art.SBezeichnung(QStringLiteral("Ansprechpartner"));
            art.GetPB()->Insert();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
        mitArt = true;
    }
    WaitStart();
    struct TStop {
        ~TStop() { WaitStop(); }
    } stop;
    // In chunks of transactions, so that many contact persons do not make one long lock.
    constexpr int Stueck = 100;
    int geschrieben = 0;
    int gelesen = 0;
    TAnsprechpartner ap;
    ap.GetPB()->SetStatusFilter({9});
    BeginTransaction();
    try {
        for (ap.GetPB()->First(); ap.GetPB()->status() == 0; ap.GetPB()->Next()) {
            WaitInfo(int32_t(++gelesen), QStringLiteral("Kontakte initialisieren:"));
            if (ap.fAdresse_ID < 1)
                continue;
            bool geaendert = false;
            if (ap.fNation_ID == 0) {
                TBaseAdresse a;
                a.GetPB()->SetStatusFilter({4, 9});
                a.SetKeyID(ap.fAdresse_ID);
                a.GetPB()->Get(5);
                if (a.GetPB()->status() == 0 && a.fNation_ID != 0) {
                    TBaseNation n;
                    n.GetPB()->SetStatusFilter({4, 9});
                    n.SetKeyID(a.fNation_ID);
                    n.GetPB()->Get(5);
                    if (n.GetPB()->status() == 0) {
                        ap.SNation(&n);
                        geaendert = true;
                    }
                }
            }
            if (ap.fKontaktart_ID == 0 && mitArt) {
                ap.SKontaktart(&art);
                geaendert = true;
            }
            if (!geaendert)
                continue;
            ap.GetPB()->Update();
            if (++geschrieben % Stueck == 0) {
                EndTransaction();
                BeginTransaction();
            }
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void DemoBelegartenFakturierung()
{
    TBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        if (b.LOP_Bearbeitung_Nr() == opAusgleich)
            continue;
        const QString name = b.LBezeichnung().trimmed();
        TFakturierungArt art;
        if (name == u"AR2" || name == u"AR" || name == u"GU" || name == u"FAK")
            art = faRechnung;
        else if (name == u"AN")
            art = faAngebot;
        else
            continue;
        BeginTransaction();
        try {
            b.SFakturierungArt_Nr(art);
            b.GetPB()->Update();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    }
}

TUebernahme UebernahmeOrdnerSuchen(const QString& importOrdner, int mandant, QString& ordner)
{
    const QDir basis(importOrdner);
    const QString ea = basis.filePath(QStringLiteral("EAMandant/%1").arg(mandant));
    if (QFileInfo(ea).isDir()) {
        ordner = ea + u'/';
        return ueEinAus;
    }
    const QString sws = basis.filePath(QStringLiteral("SWSMandant/%1").arg(mandant, 6, 10, QLatin1Char('0')));
    // The sub-folders are numbered exports; the highest number is the latest one.
    long long best = -1;
    QString bestName;
    for (const QString& name : QDir(sws).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const long long n = name.toLongLong(&ok);
        if (ok && n > best) {
            best = n;
            bestName = name;
        }
    }
    if (best < 0)
        return ueKeine;
    ordner = sws + u'/' + bestName + u'/';
    return ueSWS;
}

} // namespace FMainFibuInit

// ------------------------------------------------------------------------------ client start

namespace FMainFibuInit {

void NationsTabellenImportieren()
{
    TBaseFirma f;
    f.SetKeyID(0);
    f.GetPB()->SetStatusFilter({4, 9});
    f.GetPB()->Get(5);
    if (f.GetPB()->status() != 0 || f.LNation_Code().trimmed().isEmpty())
        return;
    {
        const TImportTrenner trenner;
        StandardTabellenImportieren(ProgImportOrdnerSTD, f.LNation_Code().trimmed());
    }
    FreeFirmenStamm();
    CreateFirmenStamm();
}

bool NeuerMandantStandarddaten(const QString& systemOrdner, bool ohneDialog, bool dos)
{
    ImOrdnerAusfuehren(systemOrdner, [] { TfmMainShared::StandardDatenImportieren(); });
    // The standard definitions the browse lists run when the user confirms them (at once in the
    // prepare-installation run or a takeover); a cancelled browse leaves the client unused. The
    // standard tables come in also when no definition is listed, as none are shipped yet.
    int liste = -1;
    if (MandantInitHooks().StandardDatenBrowse)
        liste = MandantInitHooks().StandardDatenBrowse(ohneDialog, dos);
    else
        UiServices().MessageDlg(QStringLiteral("Die Standarddaten-Definitionen sind in dieser Version noch nicht verfügbar."), mtInformation,
                                mbOKOnly, 0);
    if (liste == 0)
        return false;
    StandardTabellenImportieren(ProgImportOrdnerSTD);
    KontakteInitialisieren();
    return true;
}

} // namespace FMainFibuInit

namespace {

// The import's own dialogs come in place of a wait window that stands when the client is set up;
// it stands again afterwards.
class TWartenUnterbrochen {
public:
    TWartenUnterbrochen()
        : m_warten(GetWaitForm() && GetWaitForm()->isVisible())
    {
        if (m_warten)
            WaitStop();
    }
    ~TWartenUnterbrochen()
    {
        if (m_warten)
            WaitStart();
    }
    TWartenUnterbrochen(const TWartenUnterbrochen&) = delete;
    TWartenUnterbrochen& operator=(const TWartenUnterbrochen&) = delete;

private:
    bool m_warten;
};

} // namespace

bool TfmMainFibu::MandantInitialisieren()
{
    // A client opened without a client dictionary in this process has nothing to set up here.
    if (!dbMandant)
        return true;
    const bool neu = FMainFibuInit::MandantIstNeu();
    FMainFibuInit::TUebernahme uebernahme = FMainFibuInit::ueKeine;
    QString uebernahmeOrdner;
    if (neu)
        uebernahme = FMainFibuInit::UebernahmeOrdnerSuchen(ProgImportOrdnerSTD, Mandant(), uebernahmeOrdner);
    {
        const TWartenUnterbrochen warten;
        // The standard data are written with decimal comma and thousands point.
        const FMainFibuInit::TImportTrenner trenner;
        if (neu && !FMainFibuInit::NeuerMandantStandarddaten(SystemOrdner(), FibuParams().PrepareInstall || uebernahme != FMainFibuInit::ueKeine,
                                                             false))
            return false;
    }
    bool result = true;
    FMainFibuBJ::EuroInit();
    if (FibuParams().PrepareInstall) {
        // The demonstration client: the profit centres are switched on, its data come from the
        // demonstration import and its cost types are its G/L accounts.
        if (MandantDivEinstellung) {
            BeginTransaction();
            try {
                MandantDivEinstellung->SProfitcenterAktiv(true);
                MandantDivEinstellung->GetPB()->Update();
                EndTransaction();
            } catch (...) {
                AbortTransaction();
                throw;
            }
        }
        FMainFibuInit::NichtVerfuegbar(QStringLiteral("Der Import der Demonstrationsdaten"));
        FMainFibuInit::FirmaKoartIstSachkonto();
    } else {
        result = BuchungsjahrInit(uebernahme == FMainFibuInit::ueEinAus) && FirmaPruefen();
    }
    // The chart of accounts and the taxes follow the nation the company record names, which the
    // company dialog has only now asked for.
    if (result && neu)
        FMainFibuInit::NationsTabellenImportieren();
    // Always: the initial VAT-return setting, and the payment assignment's settlement document
    // type and account.
    if (result) {
        FMainFibuInit::UVAGesamtsummeAufKZ90abInitialisieren();
        if (FMainFibuInit::MandantInitHooks().FirmenstammOPZ)
            FMainFibuInit::MandantInitHooks().FirmenstammOPZ();
        else
            UiServices().MessageDlg(QStringLiteral("Die Belegart und das Konto der nachträglichen OP-Zuweisungen sind in dieser "
                                                   "Version noch nicht verfügbar."),
                                    mtInformation, mbOKOnly, 0);
    }
    // The standard structures follow the chart of accounts just imported, the settlement account
    // included, so that every account takes its template line.
    if (result && neu) {
        if (FMainFibuInit::MandantInitHooks().StandardGliederungen)
            FMainFibuInit::MandantInitHooks().StandardGliederungen();
        else
            UiServices().MessageDlg(QStringLiteral("Die Standardgliederungen sind in dieser Version noch nicht verfügbar."),
                                    mtInformation, mbOKOnly, 0);
        // The new client's print forms in its own language, all of them at once.
        AlleStdGlbFormulareSynchronisieren(true);
        BuchungsjahrAnzeigen(true);
        if (FMainFibuInit::FirmaIstEinAus()) {
            if (FMainFibuInit::MandantInitHooks().EinAusUebernahme)
                FMainFibuInit::MandantInitHooks().EinAusUebernahme(this, uebernahme == FMainFibuInit::ueEinAus ? uebernahmeOrdner : QString());
            else
                FMainFibuInit::NichtVerfuegbar(QStringLiteral("Die Übernahme in den EinAus-Mandanten"));
            // The takeover's windows may have changed the scale the window is drawn in.
            RefreshScaleForMainForm();
            // The takeover may have added years: the window reloads and shows the current one.
            ChangeBJTo(AktBuchungsjahr());
            if (JournalKorrektur)
                JournalKorrektur->DoDMandantConvert2(false);
            else
                FMainFibuInit::NichtVerfuegbar(QStringLiteral("Die Datenkorrektur des Mandanten"));
        }
        ReInitBJWechselActions();
    }
    if (neu && uebernahme == FMainFibuInit::ueSWS)
        FMainFibuInit::NichtVerfuegbar(QStringLiteral("Die Übernahme aus SWS"));
    if (neu && FibuParams().PrepareInstall) {
        // The demonstration data's own steps (banks, addresses, bookings, fixed assets) come with
        // the demonstration import.
        FMainFibuInit::NichtVerfuegbar(QStringLiteral("Der Aufbau des Demonstrationsmandanten"));
        if (FMainFibuInit::MandantInitHooks().StandardGliederungsExporte)
            FMainFibuInit::MandantInitHooks().StandardGliederungsExporte();
        else
            FMainFibuInit::NichtVerfuegbar(QStringLiteral("Der Import der Standard-Exporte erweiterter Gliederungen"));
        FMainFibuInit::DemoBelegartenFakturierung();
        if (FMainFibuInit::MandantInitHooks().BenutzerEinstellungenLoeschen)
            FMainFibuInit::MandantInitHooks().BenutzerEinstellungenLoeschen();
        else
            FMainFibuInit::NichtVerfuegbar(QStringLiteral("Das Löschen der Benutzereinstellungen"));
    }
    if (result && neu) {
        // What the set-up changed reaches the user's stored profile before anything else reads it.
        FMainSharedKomponenten::ProfilSpeichern(*this);
        FMainSharedKomponenten::ProfilLaden(*this);
        QApplication::processEvents();
        FMainFibuStdFavoriten::StandardFavoritenEinrichten();
    }
    return result;
}

void TfmMainFibu::AlleMandantenKonvertieren(bool leereFormulareLoeschen)
{
    if (UiServices().MessageDlg(QStringLiteral("ACHTUNG!\r\nEs werden alle Mandanten nacheinander geöffnet und\r\n"
                                               "gegebenenfalls auf die aktuelle Datenbankversion konvertiert!\r\n"
                                               "Der Vorgang kann einige Stunden in Anspruch nehmen und nicht\r\n"
                                               "abgebrochen werden!\r\n\r\nWollen Sie fortfahren?"),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // The session's own log-in serves the runs: it is kept in memory only and wiped afterwards.
    const QString name = fAnmeldename;
    QString passwort = fAnmeldePasswort;
    const int mandant = fMandant;
    const int start = UiServices().MessageDlg(QStringLiteral("Alle Mandanten konvertieren (JA) oder nur ab Mandant Code \"%1\" (NEIN)?")
                                                  .arg(mandant),
                                              mtConfirmation, mbYesNo, 0)
            == mrYes
        ? -1
        : mandant;
    auto neuAnmelden = [&](int modus, const char* code) {
        ShutdownInt();
        if (Startup() && StdAnmelden(name, passwort, false, modus, mandant) == 1)
            return true;
        TActionMgr::AddToLog(QStringLiteral("TfmMainFibu.AlleMandantenKonvertieren"), QString::fromLatin1(code));
        ShellTerminate();
        return false;
    };
    if (!neuAnmelden(amErsteAnmeldung, "7")) {
        passwort.fill(u'\0');
        return;
    }
    std::exception_ptr fehler;
    try {
        AlleDatenbankenOeffnen(false, leereFormulareLoeschen, start);
    } catch (...) {
        fehler = std::current_exception();
    }
    // The user's own client comes back even when the run failed.
    const bool wieder = neuAnmelden(leereFormulareLoeschen ? amErsteAnmeldung : amInteraktiv, "8");
    passwort.fill(u'\0');
    if (wieder) {
        TitelAktualisieren();
        ReOpenMandant(true);
    }
    if (fehler)
        std::rethrow_exception(fehler);
}
