/*
 * Maintains the program's users: one form edits a user record, a list offers the users, and small
 * dialogs handle restrictions, permitted clients and the parts of a profile to transfer. Rights
 * are derived from the logged-in user and the record on screen, applied to the controls when a
 * record is loaded, and asked again in the button handlers, before saving and before writing.
 * Saving runs from validation through the before-write step, which fills the fields no control is
 * bound to, to the after-write step for the client's display settings. The functions in
 * BenutzerProfile copy, merge, delete, export and import shortcuts, favourites, filters and
 * restrictions. Their export and import share one byte order, so a change on one side needs the
 * same change on the other.
 */
#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FBelegart.h"

#include "app/masterdata/BenutzerSaetze.h"

#include "app/masterdata/FBenutzerRechte.h"
#include "app/masterdata/FehlenderTreiber.h"

#include "app/services/DateiLesen.h"
#include "app/services/FProtokollD.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/SharedProfiles.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlSegment.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/DMandantEx.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/layouts/DFibuBase.h"

#include "base/controls/CustomizedListView.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/forms/FormStates.h"
#include "base/forms/WaitProxy.h"
#include "base/records/QKData.h"
#include "base/records/RCBUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace {

const QString kNurAdministrator = QStringLiteral("Benutzer kann nur ein Administrator ändern.");
const QString kProfilFilter = QStringLiteral("Veltara Profile|*.zpr");
const QString kNurAdmin = QStringLiteral("Nur Administratoren dürfen diese Funktion ausführen!");
// A user as his own source would lose his restrictions (full rights) and filters to a copy.
const QString kSelbeQuelle = QStringLiteral("Quelle und Ziel sind derselbe Benutzer; es wird nichts übertragen.");

// Null while no FibuInfo is loaded, so callers test the result before they compare IDs. The
// pointer is borrowed from FibuInfo and must not be deleted.
TSBenutzer* angemeldet() { return FibuInfo ? FibuInfo->SBenutzer() : nullptr; }

// The cast is unchecked. It holds because the forms here that use it set TSBenutzer as the record
// class of their data source in the constructor.
TSBenutzer* benutzerRec(TMkDataSource* ds) { return static_cast<TSBenutzer*>(ds->GetDataRec()); }

TMkCheckBox* schalter(TFormCustomDetail* form, QWidget* seite, QFormLayout* f, const char* feld, const char* name,
                      const char* caption)
{
    auto* c = new TMkCheckBox(QString::fromUtf8(caption), seite);
    c->setObjectName(QString::fromLatin1(name));
    c->Data()->SetDataSource(form->dsDataSource);
    c->Data()->SetFieldName(QString::fromLatin1(feld));
    f->addRow(QString(), c);
    // Listens to clicked and not to toggled: clicked comes from the user, while a setChecked
    // during loading stays silent. With toggled, merely reading a record whose box is ticked would
    // mark the form as changed.
    QObject::connect(c, &QCheckBox::clicked, form, [form] { form->SetDirtyData(true); });
    return c;
}

// Null when the main form is absent or of another class, for example in a program with a different
// shell, so callers must test it before use.
TfmMainShared* hauptfenster() { return qobject_cast<TfmMainShared*>(Application().MainForm()); }

// The logged-in user's profiles were changed in the store: the main window takes them up again,
// so that what it holds in memory is not written back over them.
void eigenesProfilNeuAnwenden()
{
    // The stored profile is loaded first and the panels are refreshed after it, so that they are
    // drawn from the new state. Without a main window there is nothing held in memory to renew,
    // and the function does nothing.
    if (TfmMainShared* shell = hauptfenster()) {
        FMainSharedKomponenten::ProfilLaden(*shell);
        shell->RefreshPanels();
    }
}

// Removes every record of the user read from his first key of kopfKey, each with its segments.
template <class Kopf, class Segment>
void benutzerSaetzeEntfernen(int32_t benutzerId, void (Kopf::*kopfKey)(int32_t), int32_t Segment::*segmentFeld,
                             void (Segment::*segmentKey)(int32_t))
{
    // The IDs are collected completely before anything is removed, so the deletes cannot disturb
    // the position from which Next() goes on. The template serves the program-wide tables in
    // DFibuKl as well as the client's own tables, which have the same shape.
    std::vector<int32_t> ids;
    Kopf k;
    k.GetPB()->SetStatusFilter({4, 9});
    (k.*kopfKey)(benutzerId);
    // The walk ends at the first record of another user, so kopfKey has to belong to an index that
    // sorts by user first. A user without records leaves ids empty.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fSBenutzer_ID == benutzerId; k.GetPB()->Next())
        ids.push_back(k.fID);
    BenutzerSaetze::MitDatenEntfernen<Kopf, Segment>(ids, segmentFeld, segmentKey);
}

// Inserts a copy of every record of the user von, read from his first key of kopfKey, for the
// user nach, each with copies of its segments. All are read before the first insert, so the
// copies never come up in the loop over the source.
template <class Kopf, class Segment>
void benutzerSaetzeKopieren(int32_t von, int32_t nach, void (Kopf::*kopfKey)(int32_t), int32_t Segment::*segmentFeld,
                            void (Segment::*segmentKey)(int32_t))
{
    std::vector<std::unique_ptr<Kopf>> koepfe;
    Kopf k;
    k.GetPB()->SetStatusFilter({4, 9});
    (k.*kopfKey)(von);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fSBenutzer_ID == von; k.GetPB()->Next()) {
        koepfe.push_back(std::make_unique<Kopf>());
        koepfe.back()->Assign(&k);
    }
    for (const auto& kopf : koepfe) {
        // The segments are looked up by the source record's ID, so they must be read before that
        // ID is cleared below for the insert.
        std::vector<std::unique_ptr<Segment>> zeilen;
        Segment z;
        z.GetPB()->SetStatusFilter({4, 9});
        (z.*segmentKey)(kopf->fID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.*segmentFeld == kopf->fID; z.GetPB()->Next()) {
            zeilen.push_back(std::make_unique<Segment>());
            zeilen.back()->Assign(&z);
        }
        // With the ID at 0 the insert gives the copy a new one, which the segments then take over.
        // For example, record 12 of user 3 with two segments is inserted for user 7 and receives,
        // say, ID 40; both segment copies are then inserted with 40 as their parent, while record
        // 12 keeps its own two.
        kopf->fID = 0;
        kopf->fSBenutzer_ID = nach;
        kopf->GetPB()->Insert();
        for (const auto& zeile : zeilen) {
            (*zeile).*segmentFeld = kopf->fID;
            zeile->GetPB()->Insert();
        }
    }
}

// Guards the tables that live in a client's database. The unqualified TBenutzereinst, TBFilter and
// TMBenutzer belong there and are touched only after this test, whereas their namesakes in DFibuKl
// are available without an open client.
bool mandantOffen() { return dbMandant != nullptr; }

// The users list keeps its columns as the program lays them out: nothing is restored or stored.
class TCustomizedListViewBenutzerB : public TCustomizedListView {
public:
    using TCustomizedListView::TCustomizedListView;
    void RestoreColumn() override { }
    void StoreColumn() override { }
};

} // namespace

TBenutzerDruckerHooks& BenutzerDruckerHooks()
{
    // A function-local static is created at the first call, so another module may fill the hooks
    // during its own start-up, whatever the order of initialisation. The hooks may stay empty, so
    // each use tests the function before calling it. The detail form binds its printer fields in
    // its constructor: hooks set later take effect only in forms created afterwards.
    static TBenutzerDruckerHooks hooks;
    return hooks;
}

bool BenutzerAdministrator()
{
    // The administrator flag alone is not enough: the logged-in user must also have a program user
    // record, and it must be active. A user with fAdministrator set whose program user is inactive
    // is treated here like anybody else.
    TSBenutzer* s = angemeldet();
    return s && s->fAdministrator && FibuInfo->PBenutzer() && FibuInfo->PBenutzer()->LAktiv();
}

// ---------------------------------------------------------------- detail

TfmBenutzerD::TfmBenutzerD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmBenutzerD"));
    setWindowTitle(QStringLiteral("Benutzer"));
    dsDataSource->SetDictionary(DSystemBase::dbSystem);
    dsDataSource->SetRecClass(TSBenutzer::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    haupt->addWidget(pcSeiten);
    tsAllgemein = BenutzerSeite(pcSeiten, "tsAllgemein", QStringLiteral("Allgemein"));
    tsAnzeige = BenutzerSeite(pcSeiten, "tsAnzeige", QStringLiteral("Anzeige"));
    tsProfileUndBeschraenkungen = BenutzerSeite(pcSeiten, "tsProfileUndBeschraenkungen", QStringLiteral("Profile und Beschränkungen"));
    {
        auto* seite = new QVBoxLayout(tsProfileUndBeschraenkungen);
        // The first member is a reference to the form's button pointer, so one table entry both
        // describes a button and receives it once it is created. Name, caption and handler stand
        // beside it, which keeps them from drifting apart.
        struct TKnopf {
            QPushButton*& knopf;
            const char* name;
            const char* caption;
            void (TfmBenutzerD::*click)();
        };
        auto gruppe = [this, seite](const char* name, const char* caption, std::initializer_list<TKnopf> knoepfe) {
            auto* g = new QGroupBox(QString::fromUtf8(caption), tsProfileUndBeschraenkungen);
            g->setObjectName(QString::fromLatin1(name));
            auto* l = new QHBoxLayout(g);
            for (const TKnopf& k : knoepfe) {
                k.knopf = new QPushButton(QString::fromUtf8(k.caption), g);
                k.knopf->setObjectName(QString::fromLatin1(k.name));
                k.knopf->setAutoDefault(false);
                l->addWidget(k.knopf);
                // The handler pointer is copied into the lambda. The entry k lives in the
                // initializer list and is gone after the call to gruppe, while the connection
                // lasts as long as the button.
                ConnectGuarded(k.knopf, &QPushButton::clicked, [this, click = k.click] { (this->*click)(); });
            }
            l->addStretch();
            seite->addWidget(g);
        };
        gruppe("gbBeschraenkungen", "Beschränkungen",
               {{nbBeschraenkungenKopieren, "nbBeschraenkungenKopieren", "Kopieren von...", &TfmBenutzerD::nbBeschraenkungenKopierenClick},
                {nbBeschraenkungenHinzufuegen, "nbBeschraenkungenHinzufuegen", "Hinzufügen von...",
                 &TfmBenutzerD::nbBeschraenkungenHinzufuegenClick},
                {nbBeschraenkungenAnzeigen, "nbBeschraenkungenAnzeigen", "Anzeigen...", &TfmBenutzerD::nbBeschraenkungenAnzeigenClick},
                {nbBeschraenkungenLoeschen, "nbBeschraenkungenLoeschen", "Löschen", &TfmBenutzerD::nbBeschraenkungenLoeschenClick},
                {nbMandanten, "nbMandanten", "Mandanten...", &TfmBenutzerD::nbMandantenClick}});
        gruppe("gbProfile", "Profile",
               {{nbProfileKopieren, "nbProfileKopieren", "Kopieren von...", &TfmBenutzerD::nbProfileKopierenClick},
                {nbProfileHinzufuegen, "nbProfileHinzufuegen", "Hinzufügen von...", &TfmBenutzerD::nbProfileHinzufuegenClick},
                {nbProfileVerteilen, "nbProfileVerteilen", "Verteilen nach...", &TfmBenutzerD::nbProfileVerteilenClick},
                {nbProfileLoeschen, "nbProfileLoeschen", "Löschen", &TfmBenutzerD::nbProfileLoeschenClick}});
        seite->addStretch();
    }

    auto* f = new QFormLayout(tsAllgemein);
    edAnmeldename = StammTextFeld<TMkEdit>(this, f, "Anmeldename", "edAnmeldename", "&Anmeldename:", 15, true);
    edName = StammTextFeld<TMkEdit>(this, f, "Name", "edName", "&Name:", 30);
    // The password is never shown: the edit starts empty and only a typed one is stored, hashed.
    auto passwort = [this, f](const char* name, const char* caption) {
        auto* e = new QLineEdit(tsAllgemein);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(50);
        auto* l = new QLabel(QString::fromUtf8(caption), tsAllgemein);
        l->setBuddy(e);
        f->addRow(l, e);
        // textEdited reports typing only. DoLoad and DoSave can therefore set or clear the field
        // without marking the form as changed, and code that fills in a password itself has to
        // call SetDirtyData, as nbNeuesPWClick does.
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        return e;
    };
    edPasswort = passwort("edPasswort", "&Passwort:");
    edPasswortBestaetigen = passwort("edPasswortBestaetigen", "&Kontrollpass.:");
    nbNeuesPW = new QPushButton(QStringLiteral("Neues PW..."), tsAllgemein);
    nbNeuesPW->setObjectName(QStringLiteral("nbNeuesPW"));
    nbNeuesPW->setAutoDefault(false);
    nbNeuesPW->setToolTip(QStringLiteral("Erzeuge neues Passwort..."));
    f->addRow(QString(), nbNeuesPW);
    ConnectGuarded(nbNeuesPW, &QPushButton::clicked, [this] { nbNeuesPWClick(); });
    // Printer and fax of the user, each with the red "X" of a driver this computer lacks.
    auto druckerFeld = [this, f](TMkSpeedEdit*& feld, QPushButton*& loeschen, const char* name, const char* knopf,
                                 const char* caption) {
        feld = new TMkSpeedEdit(tsAllgemein);
        feld->setObjectName(QString::fromLatin1(name));
        feld->setMaxLength(50);
        loeschen = FehlenderTreiberKnopf(tsAllgemein, QString::fromLatin1(knopf));
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(feld, 1);
        zeile->addWidget(loeschen);
        auto* l = new QLabel(QString::fromUtf8(caption), tsAllgemein);
        l->setBuddy(feld);
        f->addRow(l, zeile);
        connect(feld, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        // Binding happens once per form and yields a function that is kept in fDruckerInit. DoLoad
        // calls these functions for each record after it has set the texts, and only for someone
        // who may edit the record. Without a hook the fields still work as plain text fields.
        if (BenutzerDruckerHooks().Binden)
            fDruckerInit.push_back(BenutzerDruckerHooks().Binden(this, feld, loeschen, [this] { SetDirtyData(true); }));
    };
    druckerFeld(edDrucker, nbDruckerLoeschen, "edDrucker", "nbDruckerLoeschen", "&Drucker:");
    druckerFeld(edFax, nbFaxLoeschen, "edFax", "nbFaxLoeschen", "&Fax:");
    nbDrucker = new QPushButton(QStringLiteral("D&rucker..."), tsAllgemein);
    nbDrucker->setObjectName(QStringLiteral("nbDrucker"));
    nbDrucker->setAutoDefault(false);
    f->addRow(QString(), nbDrucker);
    ConnectGuarded(nbDrucker, &QPushButton::clicked, [this] { nbDruckerClick(); });
    edAbteilung = StammTextFeld<TMkEdit>(this, f, "Abteilung", "edAbteilung", "Abteil&ung:", 30);
    // The telephony of this computer offers its lines; the line and the mode are the user's.
    cbTelefonleitung = new QComboBox(tsAllgemein);
    cbTelefonleitung->setObjectName(QStringLiteral("cbTelefonleitung"));
    auto* lbLeitung = new QLabel(QStringLiteral("&Telefonleitung:"), tsAllgemein);
    lbLeitung->setBuddy(cbTelefonleitung);
    f->addRow(lbLeitung, cbTelefonleitung);
    cbTAPIModus = new QComboBox(tsAllgemein);
    cbTAPIModus->setObjectName(QStringLiteral("cbTAPIModus"));
    // The position in this list is the stored value: dsBeforeWrite saves the index in fTAPIModus
    // and DoLoad selects by it. 0 is "Deaktiviert" and 4 the mode with "Stammblatt". New modes
    // belong at the end; an entry put in between would change the meaning of the values already
    // stored.
    cbTAPIModus->addItems({QStringLiteral("Deaktiviert"), QStringLiteral("nur ausgehende Anrufe über Wählhilfe"),
                           QStringLiteral("nur ausgehende Anrufe"), QStringLiteral("aus- und eingehende Anrufe"),
                           QStringLiteral("aus- und eingehende Anrufe mit Stammblatt")});
    auto* lbModus = new QLabel(QStringLiteral("Telefon&modus:"), tsAllgemein);
    lbModus->setBuddy(cbTAPIModus);
    f->addRow(lbModus, cbTAPIModus);
    // activated is sent for a choice by the user, not for the setCurrentIndex in DoLoad, so
    // filling the boxes from a record leaves the form unchanged.
    for (QComboBox* c : {cbTelefonleitung, cbTAPIModus})
        connect(c, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    edTelefon = StammTextFeld<TMkEdit>(this, f, "Telefon", "edTelefon", "T&elefon:", 30);
    edTelefonMobil = StammTextFeld<TMkEdit>(this, f, "Telefon_mobil", "edTelefonMobil", "Telefon mo&bil:", 30);
    edEMail = StammTextFeld<TMkEdit>(this, f, "E_Mail", "edEMail", "E-Mail:", 100);
    edGeburtsdatum = StammFeld<TMkDateEditEx>(this, f, "Geburtsdatum", "edGeburtsdatum", QStringLiteral("&Geburtsdatum:"));
    edGeburtsdatum->SetEmptyDate(true);
    edAllgemeinInformation1 = StammTextFeld<TMkEdit>(this, f, "Information_1", "edAllgemeinInformation1", "Information &1:", 50);
    edAllgemeinInformation2 = StammTextFeld<TMkEdit>(this, f, "Information_2", "edAllgemeinInformation2", "Information &2:", 50);
    cbAdministrator = schalter(this, tsAllgemein, f, "Administrator", "cbAdministrator", "Ad&ministrator");
    {
        auto* g = new QGroupBox(QStringLiteral("Berechtigt für"), tsAllgemein);
        g->setObjectName(QStringLiteral("gbBerechtigtFuer"));
        auto* gl = new QFormLayout(g);
        cbInteraktivAnmelden = schalter(this, g, gl, "Interaktiv_Anmelden", "cbInteraktivAnmelden", "&interaktives Anmelden");
        cbFibu = schalter(this, g, gl, "Fibu", "cbFibu", "F&ibu");
        cbAfa = schalter(this, g, gl, "Afa", "cbAfa", "A&fa");
        cbKore = schalter(this, g, gl, "Kore", "cbKore", "K&ore");
        cbBelegarchiv = schalter(this, g, gl, "Belegarchiv", "cbBelegarchiv", "Archi&vierung");
        f->addRow(g);
        auto* b = new QGroupBox(QStringLiteral("Benutzerübergreifende Buchungserfassung"), tsAllgemein);
        b->setObjectName(QStringLiteral("gbBuchungserfassung"));
        auto* bl = new QFormLayout(b);
        cbBuchungenFreigeben = schalter(this, b, bl, "Buchungen_Freigeben", "cbBuchungenFreigeben", "Buchungen freigeben");
        cbAlleBuchungen = schalter(this, b, bl, "Alle_Buchungen", "cbAlleBuchungen", "Buchungen übernehmen");
        f->addRow(b);
    }

    tsDiverse = BenutzerSeite(pcSeiten, "tsDiverse", QStringLiteral("Diverse"));
    {
        auto* dl = new QFormLayout(tsDiverse);
        edInformation1 = StammTextFeld<TMkEdit>(this, dl, "Information_1", "edInformation1", "Information &1:", 50);
        edInformation2 = StammTextFeld<TMkEdit>(this, dl, "Information_2", "edInformation2", "Information &2:", 50);
        edInformation3 = StammTextFeld<TMkEdit>(this, dl, "Information_3", "edInformation3", "Information &3:", 50);
        edInformation4 = StammTextFeld<TMkEdit>(this, dl, "Information_4", "edInformation4", "Information &4:", 50);
        edWorkflowUser = StammTextFeld<TMkEdit>(this, dl, "Workflow_User", "edWorkflowUser", "&Workflow:", 50, true);
        edWorkflowPasswort = new QLineEdit(tsDiverse);
        edWorkflowPasswort->setObjectName(QStringLiteral("edWorkflowPasswort"));
        edWorkflowPasswort->setEchoMode(QLineEdit::Password);
        edWorkflowPasswort->setMaxLength(TSBenutzer::WorkflowPasswortLaenge);
        dl->addRow(QString(), edWorkflowPasswort);
        connect(edWorkflowPasswort, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    }
    // The first two information fields stand on both pages; each shows what the other was given,
    // so that both write the same text.
    for (auto [a, b] : {std::pair {edAllgemeinInformation1, edInformation1}, std::pair {edAllgemeinInformation2, edInformation2}}) {
        connect(a, &QLineEdit::textChanged, b, [b](const QString& t) {
            if (b->text() != t)
                b->setText(t);
        });
        connect(b, &QLineEdit::textChanged, a, [a](const QString& t) {
            if (a->text() != t)
                a->setText(t);
        });
    }

    auto* anzeige = new QVBoxLayout(tsAnzeige);
    auto* darstellung = new QGridLayout;
    anzeige->addLayout(darstellung);
    FarbeWaehlen = TBenutzerAnzeigeFelder::FarbDialog(this);
    fDarstellung.Anlegen(tsAnzeige, darstellung, &FarbeWaehlen);
    auto* a = new QFormLayout;
    anzeige->addLayout(a);
    anzeige->addStretch();
    cbHauptmenueAusbl = schalter(this, tsAnzeige, a, "HauptmenueAusbl", "cbHauptmenueAusbl", "Menüleiste ausblenden");
    cbFavoritenleisteAusbl =
        schalter(this, tsAnzeige, a, "FavoritenleisteAusbl", "cbFavoritenleisteAusbl", "Favoritenleiste ausblenden");
    cbMenuebaumAusbl = schalter(this, tsAnzeige, a, "MenuebaumAusbl", "cbMenuebaumAusbl", "Menübaum ausblenden");
    cbFavoritenlisteEinbl =
        schalter(this, tsAnzeige, a, "FavoritenlisteEinbl", "cbFavoritenlisteEinbl", "Menüeintrag Favoriten einblenden");
    // Remembers that the user touched one of the main window's display options. Loading a record
    // does not send clicked and so leaves the flag alone. DoSave reads it to decide whether the
    // open main window has to follow, and Init clears it.
    for (TMkCheckBox* c : {cbHauptmenueAusbl, cbFavoritenleisteAusbl, cbMenuebaumAusbl, cbFavoritenlisteEinbl})
        connect(c, &QCheckBox::clicked, this, [this] { FAnzeigeAendern = true; });
    // Without the favourites bar the favourites go into the menu; the entry is chosen only
    // while the bar is shown.
    connect(cbFavoritenleisteAusbl, &QCheckBox::clicked, this, [this](bool aus) {
        cbFavoritenlisteEinbl->setChecked(aus);
        SecuritysafeSetEnabled(cbFavoritenlisteEinbl, !aus);
    });

    // These controls depend only on whether the logged-in user is an administrator, so Init locks
    // them once. Controls that also depend on whose record is shown, such as
    // nbBeschraenkungenHinzufuegen and the profile buttons, are not listed here and are decided in
    // DoLoad.
    fNurAdministrator = {edAnmeldename, cbAdministrator, cbInteraktivAnmelden, cbFibu, cbAfa, cbKore, cbBelegarchiv,
                         cbBuchungenFreigeben, cbAlleBuchungen, nbBeschraenkungenKopieren, nbBeschraenkungenLoeschen, nbMandanten};
    fAnzeige = {cbHauptmenueAusbl, cbFavoritenleisteAusbl, cbMenuebaumAusbl, cbFavoritenlisteEinbl};
    for (QWidget* w : fDarstellung.Steuerelemente())
        fAnzeige.append(w);
    // Passwords, printer, fax, telephone line and mode are not bound to the data source, so they
    // reach the record only in the before-write step. The client's display settings follow after
    // the write, because they need the ID that a new user receives on insert.
    dsDataSource->onBeforeWrite = TNotifyEvent(this, &TfmBenutzerD::dsBeforeWrite);
    dsDataSource->onAfterWrite = TNotifyEvent(this, &TfmBenutzerD::dsAfterWrite);
    activeControls->activeAtNew = edAnmeldename;
    activeControls->activeAtChange = edName;
    resize(460, 360);
}

TfmBenutzerD::~TfmBenutzerD() = default;

void TfmBenutzerD::Init()
{
    // Rights first: the base initialisation records what stays enabled.
    const bool admin = BenutzerAdministrator();
    if (nbDelete)
        SecuritysafeSetEnabled(nbDelete, admin);
    if (cbGeloescht)
        SecuritysafeSetEnabled(cbGeloescht, admin);
    for (QWidget* w : fNurAdministrator)
        SecuritysafeSetEnabled(w, admin);
    TFormBaseGeloeschtD::Init();
    FAnzeigeAendern = false;
}

void TfmBenutzerD::FormShow()
{
    TFormBaseGeloeschtD::FormShow();
    // In the in-house customer administration the fourth information is the user's password at
    // the ticket system: never shown in the clear.
    const bool ticketPasswort = TSBenutzer::TicketPasswortImFeld();
    // The label was created together with the field and is not kept, so it is found again through
    // the layout. Title, echo mode and maximum length all follow TicketPasswortImFeld(), which
    // DoLoad and dsBeforeWrite ask as well: the three places must agree on whether the field holds
    // a password or plain text.
    if (auto* dl = qobject_cast<QFormLayout*>(tsDiverse->layout()))
        if (auto* label = qobject_cast<QLabel*>(dl->labelForField(edInformation4)))
            label->setText(ticketPasswort ? QStringLiteral("OTRS Passwort:") : QStringLiteral("Information &4:"));
    edInformation4->setEchoMode(ticketPasswort ? QLineEdit::Password : QLineEdit::Normal);
    edInformation4->setMaxLength(ticketPasswort ? TSBenutzer::WorkflowPasswortLaenge : 50);
    nurAnzeigeZeigen();
}

int32_t TfmBenutzerD::bearbeiteterBenutzer()
{
    // Answers 0 when there is no record or when a new or copied user is still being entered.
    // Callers take 0 as "no stored user" and stop, because restrictions, profiles and printers are
    // attached by user ID.
    TSBenutzer* b = benutzerRec(dsDataSource);
    return b && !InsertModes.Contains(mode()) ? b->fID : 0;
}

void TfmBenutzerD::Load()
{
    FVorbildBenutzer.reset();
    // When a user is created from a model, the model itself is read separately with the form's key
    // and remembered. The new record will carry its own ID, and DoSave needs the model's ID to
    // copy profiles, filters and restrictions. If the model cannot be read, FVorbildBenutzer stays
    // empty and the save creates the user without those extras.
    if (mode() == dmModel) {
        auto vorbild = std::make_unique<TSBenutzer>();
        vorbild->GetPB()->SetStatusFilter({4, 9});
        vorbild->GetPB()->SetKeyNo(int8_t(keyNo));
        vorbild->GetPB()->keyBuffer() = keyBuffer;
        vorbild->GetPB()->Get(5);
        if (vorbild->GetPB()->status() == 0)
            FVorbildBenutzer = std::move(vorbild);
    }
    TFormBaseGeloeschtD::Load();
}

TBenutzerRegeln TfmBenutzerD::regeln()
{
    TBenutzerRegeln r;
    r.admin = BenutzerAdministrator();
    r.mandant = mandantOffen();
    TSBenutzer* ich = angemeldet();
    const int32_t id = bearbeiteterBenutzer();
    // Being "himself" needs a stored record with the same ID and an active program user. For a
    // user still being entered the ID is 0, so selbst is false and only an administrator can save
    // him.
    r.selbst = ich && id != 0 && ich->fID == id && FibuInfo->PBenutzer() && FibuInfo->PBenutzer()->LAktiv();
    return r;
}

void TfmBenutzerD::DoLoad()
{
    // The base class fills the bound fields first; everything below adds what is not bound and
    // sets the locks for this particular record. The method runs for each record shown, so each
    // lock set here has to be decided anew, in both directions.
    TFormBaseGeloeschtD::DoLoad();
    const TBenutzerRegeln r = regeln();
    // An administrator changes every user; a user himself his password, name and display.
    const bool p = r.admin || r.selbst;
    for (QWidget* w : std::initializer_list<QWidget*> {edPasswort, edPasswortBestaetigen, nbNeuesPW, edName, nbOk})
        SecuritysafeSetEnabled(w, p);
    TSBenutzer* gelesen = benutzerRec(dsDataSource);
    edDrucker->setText(gelesen ? gelesen->LDrucker().trimmed() : QString());
    edFax->setText(gelesen ? gelesen->LFax().trimmed() : QString());
    for (TMkSpeedEdit* e : {edDrucker, edFax})
        SecuritysafeSetEnabled(e, p);
    // The prepared functions from the printer hooks look after the buttons for missing drivers.
    // They run only for someone who may change the fields; for others the buttons are hidden,
    // since they would offer a change that could not be saved.
    if (p) {
        for (const auto& init : fDruckerInit)
            init();
    } else {
        for (QPushButton* x : {nbDruckerLoeschen, nbFaxLoeschen})
            x->setVisible(false);
    }
    SecuritysafeSetEnabled(nbDrucker, r.mandant && p);
    // The box is rebuilt as an empty entry plus the stored line, if there is one, and the last
    // entry becomes current. With a stored line this is index 1, without one index 0, the empty
    // entry. Saving without touching the box thus writes back the same trimmed text.
    cbTelefonleitung->clear();
    cbTelefonleitung->addItem(QString());
    if (gelesen && !gelesen->LTelefonleitung().trimmed().isEmpty())
        cbTelefonleitung->addItem(gelesen->LTelefonleitung().trimmed());
    cbTelefonleitung->setCurrentIndex(cbTelefonleitung->count() - 1);
    // A stored mode outside the list is shown as the first entry. With the five entries of this
    // form, 4 is kept, while 7 or a negative value selects index 0.
    cbTAPIModus->setCurrentIndex(gelesen && gelesen->fTAPIModus >= 0 && gelesen->fTAPIModus < cbTAPIModus->count() ? gelesen->fTAPIModus : 0);
    FRefreshHintergrund = false;
    fDarstellung.Laden(bearbeiteterBenutzer(), r.mandant);
    // Display settings need an open client as well as the right to change this user. The loop
    // enables or locks all of them alike, so the exception for the favourites entry has to come
    // after it.
    for (QWidget* w : fAnzeige)
        SecuritysafeSetEnabled(w, r.mandant && p);
    // The click handler of cbFavoritenleisteAusbl does not run while a record is loaded. The same
    // dependency is therefore set up here from the stored value, otherwise the entry would be open
    // for editing although the bar is hidden.
    if (TSBenutzer* b = benutzerRec(dsDataSource); b && b->fFavoritenleisteAusbl)
        SecuritysafeSetEnabled(cbFavoritenlisteEinbl, false);
    // The ticket password is kept encrypted: the field shows it decrypted. One that this
    // installation's key does not open shows empty and stays stored until a new one is typed.
    fTicketPasswortRoh.clear();
    if (gelesen && TSBenutzer::TicketPasswortImFeld()) {
        try {
            edInformation4->setText(gelesen->LTicket_Passwort().trimmed());
        } catch (const EGeheimnisUnlesbar&) {
            // The array is built with an explicit length because encrypted bytes may contain
            // zeros, at which a plain C string would end. The whole field is kept, and
            // dsBeforeWrite copies it back unchanged if nothing new has been typed.
            fTicketPasswortRoh = QByteArray(gelesen->fInformation_4, sizeof gelesen->fInformation_4);
            edInformation4->clear();
        }
    }
    // The stored password is never shown; somebody else's password field only says there is one.
    for (QLineEdit* e : {edPasswort, edPasswortBestaetigen}) {
        // The echo mode is reset because nbNeuesPWClick may have switched the fields to readable
        // text. For somebody else's record both fields get the same asterisks, so the comparison
        // in Validate finds them equal. The fields are locked at that point, and dsBeforeWrite
        // takes a password only from an enabled field, so the asterisks are never stored as one.
        e->setEchoMode(QLineEdit::Password);
        e->setText(p ? QString() : QStringLiteral("**********"));
    }
    // The workflow credentials only with a workflow server; the password never leaves the record.
    const bool workflow = TfmBelegartD::WorkflowServerAdresse() && !TfmBelegartD::WorkflowServerAdresse()().trimmed().isEmpty();
    SecuritysafeSetEnabled(edWorkflowUser, workflow);
    SecuritysafeSetEnabled(edWorkflowPasswort, workflow);
    // dsBeforeWrite asks isHidden() about this field, which reflects the call here. isVisible()
    // would not do: it is also false while another page of the tab control is in front, and a
    // password typed earlier would then be dropped on saving.
    edWorkflowPasswort->setVisible(p);
    edWorkflowPasswort->clear();
    // A field that holds only zeros or blanks counts as having no password. Otherwise the
    // placeholder says that one is stored, while the text itself stays empty. Because an empty
    // text is not written, saving without typing keeps the stored password.
    const bool wfGespeichert = gelesen && std::any_of(std::begin(gelesen->fWorkflow_Password), std::end(gelesen->fWorkflow_Password),
                                                      [](char c) { return c != 0 && c != ' '; });
    edWorkflowPasswort->setPlaceholderText(wfGespeichert ? QStringLiteral("(gespeichert)") : QString());
    // A user's profiles are deleted by an administrator or by the user himself.
    SecuritysafeSetEnabled(nbProfileLoeschen, r.mandant && (r.admin || r.selbst));
    // Copying and adding overwrite or extend the edited user, so an administrator may do it to
    // others but not to himself. Distributing only reads the edited user, so there an
    // administrator may also use his own profile. All three need an open client, because part of
    // the data is stored in it.
    SecuritysafeSetEnabled(nbProfileKopieren, r.mandant && r.admin && !r.selbst);
    SecuritysafeSetEnabled(nbProfileHinzufuegen, r.mandant && r.admin && !r.selbst);
    SecuritysafeSetEnabled(nbProfileVerteilen, r.mandant && r.admin);
    // Added restrictions only narrow rights: a user adds them to himself, to others only an
    // administrator does.
    SecuritysafeSetEnabled(nbBeschraenkungenHinzufuegen, r.admin || r.selbst);
    nurAnzeigeZeigen();
}

void TfmBenutzerD::AufAnzeigeBeschraenken()
{
    // Must be called before ShowData. The flag makes nurAnzeigeZeigen act at each later load and
    // show. The other pages are hidden, not removed, so loading and saving still find their
    // controls.
    fNurAnzeige = true;
    for (QWidget* seite : {tsAllgemein, tsProfileUndBeschraenkungen, tsDiverse})
        pcSeiten->setTabVisible(pcSeiten->indexOf(seite), false);
    pcSeiten->setCurrentWidget(tsAnzeige);
    // The usual first control, edName, stands on a page that is now hidden and could not take the
    // focus.
    activeControls->activeAtChange = fDarstellung.cbHintergrundBild;
    nurAnzeigeZeigen();
}

void TfmBenutzerD::nurAnzeigeZeigen()
{
    // Called from FormShow and at the end of DoLoad. In the normal form it returns at once, so the
    // full set of commands stays as the base class arranged it.
    if (!fNurAnzeige)
        return;
    // Each read shows the deleted flag again for a flagged record: hidden after every read.
    for (QWidget* w : std::initializer_list<QWidget*> {cbGeloescht, nbDelete, sbPrev, sbNext})
        if (w)
            w->setVisible(false);
    for (QAction* a : {miFirst, miPrev, miNext, miLast, miDelete})
        if (a)
            a->setVisible(false);
}

TAnzeigeErgebnis EigeneAnzeigeAnpassen()
{
    TAnzeigeErgebnis e;
    TSBenutzer* ich = angemeldet();
    if (!ich)
        return e;
    // The form is opened on the stored record of the logged-in user: MakeKeyID turns his ID into
    // the key number and key buffer by which Load finds the record. The restriction to the display
    // page is set before ShowData, because the form is built up in there.
    std::unique_ptr<TfmBenutzerD> d(TFormBase::CreateForm<TfmBenutzerD>());
    int8_t k = 0;
    TKeyBuffer key {};
    DSystemBase::TBaseSBenutzer::MakeKeyID(k, key, ich->fID);
    d->keyNo = uint8_t(k);
    d->keyBuffer = key;
    d->AufAnzeigeBeschraenken();
    e.Ok = d->ShowData(dmChange) == mrOk;
    // Both results count only after OK. DoSave has set them by then: the first says that menu or
    // favourites options were touched, the second that the client's colours or background changed.
    // After a cancel both are false, even if something had been clicked.
    e.AnzeigeAendern = e.Ok && d->FAnzeigeAendern;
    e.RefreshHintergrund = e.Ok && d->FRefreshHintergrund;
    return e;
}

void TfmBenutzerD::AlleProfileLoeschen(int32_t sbenutzerId)
{
    // Profiles lie in two places, program-wide and in the open client, and both are cleared in one
    // transaction. Without an open client only the program-wide part goes. Each settings record is
    // removed with its data segments.
    RunInTransaction([sbenutzerId] {
        benutzerSaetzeEntfernen<DFibuKl::TBenutzereinst, DFibuKl::TBenutzerdaten>(
            sbenutzerId, &DFibuKl::TBenutzereinst::SetKeyRPBenutzer, &DFibuKl::TBenutzerdaten::fBenutzereinst_ID,
            &DFibuKl::TBenutzerdaten::SetKeyRBenutzereinst);
        if (mandantOffen())
            benutzerSaetzeEntfernen<TBenutzereinst, TBenutzerdaten>(sbenutzerId, &TBenutzereinst::SetKeyRMBenutzer,
                                                                    &TBenutzerdaten::fBenutzereinst_ID,
                                                                    &TBenutzerdaten::SetKeyRBenutzereinst);
    });
}

void TfmBenutzerD::AlleFilterLoeschen(int32_t sbenutzerId)
{
    // Works like AlleProfileLoeschen, but on the filter tables. ProfileUebertragen also uses it to
    // empty the target before filters are copied, since FilterKopieren only inserts.
    RunInTransaction([sbenutzerId] {
        benutzerSaetzeEntfernen<DFibuKl::TBFilter, DFibuKl::TBFilterdaten>(sbenutzerId, &DFibuKl::TBFilter::SetKeyRPBenutzer,
                                                                           &DFibuKl::TBFilterdaten::fBFilter_ID,
                                                                           &DFibuKl::TBFilterdaten::SetKeyRBFilter);
        if (mandantOffen())
            benutzerSaetzeEntfernen<TBFilter, TBFilterdaten>(sbenutzerId, &TBFilter::SetKeyRMBenutzer, &TBFilterdaten::fBFilter_ID,
                                                             &TBFilterdaten::SetKeyRBFilter);
    });
}

void TfmBenutzerD::nbBeschraenkungenLoeschenClick()
{
    const int32_t id = bearbeiteterBenutzer();
    // The right is asked again here and not taken from the state of the button. The ID is tested
    // before the question, so for a user not yet stored nothing is asked and nothing deleted.
    if (!BenutzerAdministrator())
        throw EValidationViolation(kNurAdmin);
    if (id == 0 || UiServices().MessageDlg(QStringLiteral("Alle Beschränkungen löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    RunInTransaction([id] { BenutzerProfile::RechteEntfernen(id); });
}

void TfmBenutzerD::nbProfileLoeschenClick()
{
    const int32_t id = bearbeiteterBenutzer();
    // The button's state carries the rule from DoLoad: an open client, and either an administrator
    // or the user himself. The tests are chained so that the question appears only when the
    // deletion is possible.
    if (id == 0 || !nbProfileLoeschen->isEnabled()
        || UiServices().MessageDlg(QStringLiteral("Alle Benutzereinstellungen löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // For the logged-in user deleting the stored records is not enough: the main window and the
    // form states still hold his settings in memory and would write them back. His own case
    // therefore goes through the function that also clears these.
    if (TSBenutzer* ich = angemeldet(); ich && ich->fID == id)
        return EigeneEinstellungenLoeschen();
    RunInTransaction([id] {
        AlleProfileLoeschen(id);
        AlleFilterLoeschen(id);
    });
}

void EigeneEinstellungenLoeschen()
{
    TSBenutzer* ich = angemeldet();
    if (!ich)
        return;
    // The ID is copied out first, so the transaction works with a plain number and does not depend
    // on the session's record. Profiles and filters go together: if one part fails, neither is
    // lost.
    const int32_t id = ich->fID;
    RunInTransaction([id] {
        TfmBenutzerD::AlleProfileLoeschen(id);
        TfmBenutzerD::AlleFilterLoeschen(id);
    });
    // The window states in memory would be written back at the program's end; those of the open
    // windows stay with them.
    if (PersistentFormStates)
        PersistentFormStates->ClearInactives();
    // Comes last, after the stored profile is gone, so that the main window loads the emptied
    // state.
    eigenesProfilNeuAnwenden();
}

int32_t TfmBenutzerD::gespeichertFuerAktion()
{
    // Only a form its user may save is saved; anybody else's holds nothing to save.
    const TBenutzerRegeln r = regeln();
    // Offers to save pending changes before an action that works on the stored user. The caller
    // receives 0, and has to stop, when CheckSaved answers false or when there is still no stored
    // user; otherwise it receives the ID to work with. Someone without the right to save skips the
    // saving and gets the ID directly.
    if ((r.admin || r.selbst) && !CheckSaved())
        return 0;
    return bearbeiteterBenutzer();
}

namespace {
// Global coordinates, because the windows placed with them are not children of the form.
QRect knopfRechteck(QPushButton* bei) { return QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()); }
QPoint unterKnopf(QPushButton* bei) { return bei->mapToGlobal(QPoint(0, bei->height())); }
} // namespace

std::unique_ptr<TSBenutzer> TfmBenutzerD::benutzerWaehlen(QPushButton* bei)
{
    std::unique_ptr<TfmBenutzerB> b(TFormBaseBrowse::CreateAsSelect<TfmBenutzerB>(nullptr, bsSelect));
    if (b->ShowModalAndSelect(knopfRechteck(bei)) != mrOk)
        return nullptr;
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    // Ownership moves only after the cast has succeeded. If the record is of another class, rec
    // still owns it and frees it on return; release() before the test would leak it.
    auto* s = dynamic_cast<TSBenutzer*>(rec.get());
    if (!s)
        return nullptr;
    rec.release();
    return std::unique_ptr<TSBenutzer>(s);
}

bool TfmBenutzerD::profilteileWaehlen(QPushButton* bei, const QString& info, TProfilAuswahl& auswahl)
{
    std::unique_ptr<TfmProfileAuswaehlenD> d(TFormBase::CreateForm<TfmProfileAuswaehlenD>());
    // The options are set before ShowData because the dialog evaluates them in its Load. With
    // fZumKopieren it hides restrictions and the mail setting and switches them off. On cancel
    // auswahl is left as the caller passed it.
    d->fZumKopieren = true;
    d->FInfoText = info;
    d->move(unterKnopf(bei));
    if (d->ShowData(dmChange) != mrOk)
        return false;
    auswahl = d->auswahl;
    return true;
}

void TfmBenutzerD::beschraenkungenUebernehmen(bool ersetzen)
{
    const TBenutzerRegeln r = regeln();
    // Replacing takes restrictions away from the target and is reserved for administrators. Adding
    // is also open to a user for his own record. The same distinction is made for the buttons in
    // DoLoad.
    if (ersetzen ? !r.admin : !(r.admin || r.selbst))
        throw EValidationViolation(kNurAdmin);
    QPushButton* bei = ersetzen ? nbBeschraenkungenKopieren : nbBeschraenkungenHinzufuegen;
    const int32_t id = gespeichertFuerAktion();
    if (id == 0)
        return;
    std::unique_ptr<TSBenutzer> quelle = benutzerWaehlen(bei);
    if (!quelle)
        return;
    // Has to come before the transaction: with the same user as source and target, replacing would
    // delete the restrictions first and then find none left to copy.
    if (quelle->fID == id)
        throw EValidationViolation(kSelbeQuelle);
    // Removing and copying share one transaction, so an error while copying brings the old
    // restrictions back. When replacing, the target is empty before the copy. When adding, it may
    // already hold entries, which is why RechteKopieren is told to be tolerant then.
    RunInTransaction([&] {
        if (ersetzen)
            BenutzerProfile::RechteEntfernen(id);
        BenutzerProfile::RechteKopieren(quelle->fID, id, !ersetzen);
    });
}

void TfmBenutzerD::nbBeschraenkungenKopierenClick() { beschraenkungenUebernehmen(true); }

void TfmBenutzerD::nbBeschraenkungenHinzufuegenClick() { beschraenkungenUebernehmen(false); }

void TfmBenutzerD::nbBeschraenkungenAnzeigenClick()
{
    const int32_t id = gespeichertFuerAktion();
    if (id == 0)
        return;
    std::unique_ptr<TfmBenutzerrechteB> b(TFormBase::CreateForm<TfmBenutzerrechteB>());
    // The user must be set before the list is shown, because this fixes the key range it reads and
    // completes its title. No right is asked: the list offers no command that changes a record.
    b->SetSBenutzer(id, benutzerRec(dsDataSource)->LAnmeldename());
    b->move(knopfRechteck(nbBeschraenkungenAnzeigen).topRight());
    b->ShowModal();
}

void TfmBenutzerD::nbMandantenClick()
{
    if (!BenutzerAdministrator())
        throw EValidationViolation(kNurAdmin);
    const int32_t id = gespeichertFuerAktion();
    if (id == 0)
        return;
    std::unique_ptr<TfmMandantenRechteD> d(TFormBase::CreateForm<TfmMandantenRechteD>());
    // Needed before ShowData: the dialog's Init takes the title from it and its Load reads the
    // permissions of that user.
    d->SetFuerBenutzer(id, benutzerRec(dsDataSource)->LAnmeldename());
    d->move(knopfRechteck(nbMandanten).topRight());
    d->ShowData(dmChange);
}

void TfmBenutzerD::nbDruckerClick()
{
    const TBenutzerRegeln r = regeln();
    // Repeats the condition under which DoLoad enables the button. The missing hook is tested
    // afterwards, so a user without the right gets the message about rights first.
    if (!r.mandant || !(r.admin || r.selbst))
        throw EValidationViolation(kNurAdministrator);
    if (!BenutzerDruckerHooks().DruckerOeffnen)
        throw EValidationViolation(QStringLiteral("Die Drucker je Benutzer sind in dieser Version noch nicht verfügbar."));
    // The user's printers belong to his stored program user.
    const int32_t id = gespeichertFuerAktion();
    if (id == 0)
        return;
    BenutzerDruckerHooks().DruckerOeffnen(nbDrucker, id, benutzerRec(dsDataSource)->LAnmeldename());
}

namespace {
// The text of the profile-parts dialog: whose settings are overwritten or extended by whose.
QString einstellungenText(const QString& ziele, bool mehrere, const QString& quelle, bool ersetzen)
{
    // All four values go into one arg() call, which replaces them at the same time. With chained
    // calls a login name containing "%3" would itself be taken for a place to fill in. For two
    // targets and ersetzen false the text reads: Die Einstellungen der Benutzer 'A, B' werden mit
    // den ausgewählten Einstellungen des Benutzers 'C' erweitert.
    return QStringLiteral("Die Einstellungen %1 '%2' werden mit den ausgewählten Einstellungen des Benutzers '%3' %4.")
        .arg(mehrere ? QStringLiteral("der Benutzer") : QStringLiteral("des Benutzers"), ziele, quelle,
             ersetzen ? QStringLiteral("überschrieben") : QStringLiteral("erweitert"));
}
} // namespace

void TfmBenutzerD::profileUebernehmen(bool ersetzen)
{
    const TBenutzerRegeln r = regeln();
    // An administrator is refused for his own record too, as with the buttons. The steps then run
    // in a fixed order: save the edited user, choose the source, choose the parts, transfer.
    // Leaving any of the dialogs without OK ends the method before a profile is touched.
    if (!r.mandant || !r.admin || r.selbst)
        throw EValidationViolation(kNurAdmin);
    QPushButton* bei = ersetzen ? nbProfileKopieren : nbProfileHinzufuegen;
    const int32_t id = gespeichertFuerAktion();
    if (id == 0)
        return;
    std::unique_ptr<TSBenutzer> quelle = benutzerWaehlen(bei);
    if (!quelle)
        return;
    if (quelle->fID == id)
        throw EValidationViolation(kSelbeQuelle);
    const QString von = quelle->LAnmeldename().trimmed();
    TProfilAuswahl auswahl;
    if (!profilteileWaehlen(bei, einstellungenText(benutzerRec(dsDataSource)->LAnmeldename().trimmed(), false, von, ersetzen), auswahl))
        return;
    if (ersetzen) {
        BenutzerProfile::ProfileUebertragen(quelle->fID, id, auswahl, true);
        return;
    }
    WaitStart();
    // The guard closes the wait display on each way out, including an exception from the transfer.
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 0, QStringLiteral("Benutzerprofile hinzufügen von...(%1)").arg(von));
    BenutzerProfile::ProfileUebertragen(quelle->fID, id, auswahl, false);
}

void TfmBenutzerD::nbProfileKopierenClick() { profileUebernehmen(true); }

void TfmBenutzerD::nbProfileHinzufuegenClick() { profileUebernehmen(false); }

void TfmBenutzerD::nbProfileVerteilenClick()
{
    const TBenutzerRegeln r = regeln();
    if (!r.mandant || !r.admin)
        throw EValidationViolation(kNurAdmin);
    const int32_t id = gespeichertFuerAktion();
    if (id == 0)
        return;
    TSBenutzer* quelle = benutzerRec(dsDataSource);
    std::unique_ptr<TfmNichtAktiveBenutzerB> b(TFormBaseBrowse::CreateAsSelect<TfmNichtAktiveBenutzerB>(nullptr, bsSelect));
    b->lvData->SetMarkingActive(true);
    b->SetCaption(QStringLiteral("Profile von %1 zu markierten Benutzern hinzufügen").arg(quelle->IdText()));
    if (b->ShowModalAndSelect(knopfRechteck(nbProfileVerteilen)) != mrOk)
        return;
    std::vector<std::unique_ptr<TSBenutzer>> ziele;
    TMarkersListView* marken = b->lvData->HasMarkers() ? b->lvData->LMarkers() : nullptr;
    // Marked users take precedence; only without marks does the selected row count as the single
    // target. A marked record that can no longer be read is left out.
    if (marken && marken->GetCount() > 0) {
        for (int i = 0; i < marken->GetCount(); ++i) {
            auto z = std::make_unique<TSBenutzer>();
            if (marken->ReadRecord(i, z.get()))
                ziele.push_back(std::move(z));
        }
    } else if (std::unique_ptr<TRecord> rec = b->CreateSelectedRec()) {
        if (auto* s = dynamic_cast<TSBenutzer*>(rec.get())) {
            rec.release();
            ziele.emplace_back(s);
        }
    }
    // The edited user is the source, never one of his own targets.
    std::erase_if(ziele, [id](const auto& z) { return z->fID == id; });
    if (ziele.empty())
        throw EValidationViolation(kSelbeQuelle);
    // Sorted before the names are collected below, so that namen.at(i) and ziele[i] belong to the
    // same user. The progress display relies on this match, and the question lists the users in
    // the order in which they are processed.
    std::sort(ziele.begin(), ziele.end(),
              [](const auto& a, const auto& b) { return a->LAnmeldename().trimmed() < b->LAnmeldename().trimmed(); });
    QStringList namen;
    for (const auto& z : ziele)
        namen << z->LAnmeldename().trimmed();
    const QString von = quelle->LAnmeldename().trimmed();
    const QString info = einstellungenText(namen.join(QStringLiteral(", ")), ziele.size() > 1, von, false);
    TProfilAuswahl auswahl;
    if (!profilteileWaehlen(nbProfileVerteilen, info, auswahl))
        return;
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitEnableAbort();
    // One transaction per target: targets done before an error keep their profiles.
    for (size_t i = 0; i < ziele.size(); ++i) {
        WaitInit(0, int32_t(ziele.size()), QStringLiteral("Benutzerprofile verteilen nach...(%1)").arg(namen.at(qsizetype(i))));
        WaitInfo(int32_t(i), namen.at(qsizetype(i)));
        BenutzerProfile::ProfileUebertragen(id, ziele[i]->fID, auswahl, false);
    }
}

void TfmBenutzerD::Validate()
{
    // The buttons are locked already; the check stays for every other way into a save.
    const TBenutzerRegeln r = regeln();
    // The checks run from the most basic to the most specific, and each sets the focus on the
    // field concerned before it throws, so the user lands where the input is needed. The base
    // class validates last.
    if (!r.admin && !r.selbst)
        throw EValidationViolation(kNurAdministrator);
    if (edAnmeldename->text().trimmed().isEmpty()) {
        edAnmeldename->setFocus();
        throw EValidationViolation(QStringLiteral("Der Anmeldename darf nicht leer sein."));
    }
    // A new or copied user gets a password of his own; without one anybody could log in as him.
    if (InsertModes.Contains(mode()) && edPasswort->text().isEmpty()) {
        edPasswort->setFocus();
        throw EValidationViolation(QStringLiteral("Ein neuer Benutzer braucht ein Passwort."));
    }
    // Two empty fields are equal and pass. For an existing user this means that the password stays
    // as it is, because dsBeforeWrite skips an empty one.
    if (edPasswort->text() != edPasswortBestaetigen->text()) {
        edPasswort->setFocus();
        throw EValidationViolation(QStringLiteral("Das Passwort muß mit dem Kontrollpasswort übereinstimmen."));
    }
    if (r.selbst)
        fDarstellung.Pruefen();
    TFormBaseGeloeschtD::Validate();
}

void TfmBenutzerD::dsBeforeWrite(QObject*)
{
    TSBenutzer* b = benutzerRec(dsDataSource);
    // Takes a password only from an enabled, filled field. This keeps out the asterisks that
    // DoLoad shows for somebody else's record and leaves the stored password alone when none was
    // typed.
    if (edPasswort->isEnabled() && !edPasswort->text().isEmpty())
        b->SetzePasswort(edPasswort->text());
    if (TSBenutzer::TicketPasswortImFeld()) {
        // Three cases: a password that could not be decrypted and was not replaced goes back byte
        // for byte; a typed one is stored through STicket_Passwort; one that could be read and was
        // then cleared by the user is stored as empty. Without the first case, each save on an
        // installation with another key would wipe the password.
        if (!fTicketPasswortRoh.isEmpty() && edInformation4->text().trimmed().isEmpty())
            std::memcpy(b->fInformation_4, fTicketPasswortRoh.constData(), sizeof b->fInformation_4);
        else
            b->STicket_Passwort(edInformation4->text());
    }
    // Kept as typed: the workflow server compares it with its case.
    if (edWorkflowPasswort->isEnabled() && !edWorkflowPasswort->isHidden() && !edWorkflowPasswort->text().isEmpty())
        b->SWorkflow_Password(edWorkflowPasswort->text());
    b->STelefonleitung(cbTelefonleitung->currentText().trimmed());
    // A box without a selection reports -1, which is stored as 0, the first entry.
    b->fTAPIModus = int8_t(std::max(0, cbTAPIModus->currentIndex()));
    // A printer whose driver is missing here stays as stored until its entry is removed.
    if (const TBenutzerRegeln r = regeln(); r.admin || r.selbst) {
        // No printer chosen is the system's default printer.
        const QString drucker = edDrucker->text().trimmed();
        // An empty printer field is replaced by the constant for the default printer. The fax has
        // no such substitute and is stored empty.
        b->SDrucker(drucker.isEmpty() ? kWindowsStandarddrucker : drucker);
        b->SFax(edFax->text().trimmed());
    }
    if (BenutzerAdministrator())
        return;
    // Whoever is no administrator keeps his login name, deleted flag and rights as stored,
    // whatever reached the record.
    TSBenutzer alt;
    // The stored version is read into a second record, so b keeps what was typed and only the
    // protected fields are taken back. If no stored record is found, the write is refused; whoever
    // is no administrator can therefore not create a user in this way.
    alt.GetPB()->SetStatusFilter({4, 9});
    alt.SetKeyID(b->fID);
    alt.GetPB()->Get(5);
    if (alt.GetPB()->status() != 0)
        throw EValidationViolation(kNurAdministrator);
    b->SAnmeldename(alt.LAnmeldename());
    // Each flag listed here goes back to its stored value. A new right added to the user record
    // has to be added to this list as well, or a user could change it in his own record. The
    // fields not listed, such as name, telephone or the display options, are his to change.
    for (TLogical TSBenutzer::*feld :
         {&TSBenutzer::fAdministrator, &TSBenutzer::fGeloescht, &TSBenutzer::fInteraktiv_Anmelden, &TSBenutzer::fFibu,
          &TSBenutzer::fAfa, &TSBenutzer::fKore, &TSBenutzer::fBelegarchiv, &TSBenutzer::fVozi, &TSBenutzer::fLohn,
          &TSBenutzer::fPers, &TSBenutzer::fSystem, &TSBenutzer::fBuchungen_Freigeben, &TSBenutzer::fAlle_Buchungen,
          &TSBenutzer::fBWA_FIBU, &TSBenutzer::fBWA_KORE})
        (*b).*feld = alt.*feld;
}

void TfmBenutzerD::dsAfterWrite(QObject*)
{
    FRefreshHintergrund = false;
    // Without an open client there is no record to hold these settings, and the flag stays false.
    if (!mandantOffen() || !fDarstellung.MitMandant())
        return;
    const int32_t id = benutzerRec(dsDataSource)->fID;
    // Guarantees that the read below finds a record. For a user who has none in this client yet,
    // an empty one is inserted first.
    BenutzerProfile::MandantBenutzerSicherstellen(id);
    TMBenutzer m;
    m.SetKeySBenutzerID(id);
    m.GetPB()->Get(5);
    const bool geaendert = fDarstellung.Uebernehmen(m);
    m.GetPB()->Update();
    // Set only once the update has gone through, so DoSave does not redraw the main window for
    // settings that were not stored.
    FRefreshHintergrund = geaendert;
}

void TfmBenutzerD::nbNeuesPWClick()
{
    if (!nbNeuesPW->isEnabled()
        || UiServices().MessageDlg(QStringLiteral("Wollen Sie ein neues Passwort erzeugen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // The password is only placed in the two fields and reaches the record with the next save.
    // setText sends no textEdited, so the form has to be marked as changed explicitly at the end.
    // DoSave masks and empties the fields again.
    const QString neu = NeuesPasswort();
    // Shown once, while it is new, so that it can be handed to the user; stored only hashed.
    for (QLineEdit* e : {edPasswort, edPasswortBestaetigen}) {
        e->setText(neu);
        e->setEchoMode(QLineEdit::Normal);
    }
    SetDirtyData(true);
}

QString TfmBenutzerD::NeuesPasswort()
{
    // Three groups of four characters; each character's class (upper case, lower case, digit),
    // then the character, drawn with equal odds from the system's secure generator.
    static const char* const klassen[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789"};
    // Each character first draws one of three classes and then a character within it, so a given
    // digit appears more often than a given letter: 1/3 of 1/10 against 1/3 of 1/26. The result
    // has 3 × 4 characters plus two hyphens, 14 in all, well within the 50 that the field accepts.
    QRandomGenerator* zufall = QRandomGenerator::system();
    QString t;
    for (int gruppe = 0; gruppe < 3; ++gruppe) {
        if (gruppe > 0)
            t += u'-';
        for (int i = 0; i < 4; ++i) {
            const char* k = klassen[zufall->bounded(3)];
            t += QLatin1Char(k[zufall->bounded(int(strlen(k)))]);
        }
    }
    return t;
}

void TfmBenutzerD::DoSave()
{
    // Recorded before the base class saves, since the save may change the form's mode and the
    // answer would then be lost.
    const bool ausVorbild = mode() == dmModel && FVorbildBenutzer;
    TFormBaseGeloeschtD::DoSave();
    for (QLineEdit* e : {edPasswort, edPasswortBestaetigen})
        e->setEchoMode(QLineEdit::Password);
    if (ausVorbild) {
        // Once only: a later save of the same form changes the stored user.
        const int32_t vorbild = FVorbildBenutzer->fID;
        // Emptied before the copying starts, so that a second save after an error does not run the
        // copy again for the same user.
        FVorbildBenutzer.reset();
        BenutzerProfile::VorbildUebernehmen(vorbild, benutzerRec(dsDataSource)->fID);
    }
    // The typed password has been stored by now. Cleared fields keep the next save from storing it
    // again and let Validate accept the unchanged state.
    edPasswort->clear();
    edPasswortBestaetigen->clear();
    TSBenutzer* s = angemeldet();
    TSBenutzer* b = benutzerRec(dsDataSource);
    // The session keeps its own copy of the user, so the four options are carried over into it.
    // The list that opened this form is told through its flag and refreshes the panels when it is
    // notified. For any other user the flag is dropped, so nobody redraws the main window on his
    // account.
    if (FAnzeigeAendern && s && b && s->fID == b->fID) {
        // The logged-in user's own display options take effect in the open main window.
        s->fHauptmenueAusbl = b->fHauptmenueAusbl;
        s->fFavoritenleisteAusbl = b->fFavoritenleisteAusbl;
        s->fMenuebaumAusbl = b->fMenuebaumAusbl;
        s->fFavoritenlisteEinbl = b->fFavoritenlisteEinbl;
        if (auto* browse = qobject_cast<TfmBenutzerB*>(parentForm()))
            browse->FAnzeigeAendern = true;
    } else {
        FAnzeigeAendern = false;
    }
    // The process works on with what the logged-in user now is.
    if (s && b && s->fID == b->fID && FibuInfo) {
        FibuInfo->NeuLaden();
        if (systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fID == b->fID)
            systemInfo->NeuLaden();
    }
    if (FRefreshHintergrund && s && b && s->fID == b->fID) {
        // The client's colours and the main window's background and status bar show the new settings.
        if (mandantInfo)
            mandantInfo->NeuLaden();
        // The search goes over all top-level windows and keeps those of the main window's class.
        // The client's information is reloaded before this loop, because the windows draw with its
        // colours. The hook is optional, and the background is refreshed either way.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* haupt = qobject_cast<TfmMainShared*>(w);
            if (!haupt)
                continue;
            if (ShellHooks().MandantDarstellungAktualisieren)
                ShellHooks().MandantDarstellungAktualisieren(*haupt);
            haupt->RefreshBackground();
        }
    }
}

// ---------------------------------------------------------------- profile selection

TfmProfileAuswaehlenD::TfmProfileAuswaehlenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmProfileAuswaehlenD"));
    setWindowTitle(QStringLiteral("Profileinstellungen auswählen"));
    auto* l = new QVBoxLayout(this);
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    l->addWidget(lbInfo);
    lbDatenVonBenutzer = new QLabel(QStringLiteral("Daten von Benutzer"), this);
    l->addWidget(lbDatenVonBenutzer);
    lbBenutzer = new QListWidget(this);
    lbBenutzer->setObjectName(QStringLiteral("lbBenutzer"));
    lbBenutzer->setEnabled(false);
    l->addWidget(lbBenutzer);
    // Each box is tied to one member of TProfilAuswahl through fSchalter. Load and Save walk over
    // that list, so a new part needs one more call here and a member to go with it, and no further
    // code to read it out.
    auto box = [this, l](QCheckBox*& c, const char* name, const char* caption, bool TProfilAuswahl::*teil) {
        c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        l->addWidget(c);
        fSchalter.emplace_back(c, teil);
    };
    box(cbTastenkombinationen, "cbTastenkombinationen", "Tastenkombinationen", &TProfilAuswahl::tastenkombinationen);
    box(cbAutomatischesOeffnen, "cbAutomatischesOeffnen", "Automatisches Öffnen", &TProfilAuswahl::automatischesOeffnen);
    box(cbSpalteneinstellungen, "cbSpalteneinstellungen", "Spalteneinstellungen und Aktionsleiste",
        &TProfilAuswahl::spalteneinstellungen);
    box(cbTastenkombFErwA, "cbTastenkombFErwA", "Tastenkombinationen  für erweiterte Ausdrucke", &TProfilAuswahl::tastenkombFErwA);
    box(cbFilter, "cbFilter", "Filter", &TProfilAuswahl::filter);
    box(cbFavoriten, "cbFavoriten", "Favoriten", &TProfilAuswahl::favoriten);
    box(cbKontextmenue, "cbKontextmenue", "Kontextmenü", &TProfilAuswahl::kontextmenue);
    box(cbBeschraenkungen, "cbBeschraenkungen", "Beschränkungen", &TProfilAuswahl::beschraenkungen);
    box(cbOutlookEinstellungen, "cbOutlookEinstellungen", "Outlook-Einstellungen", &TProfilAuswahl::outlookEinstellungen);
    l->addLayout(BenutzerDialogKnoepfe(this, nbOk, nbAbbrechen));
    activeControls->activeAtChange = cbTastenkombinationen;
}

void TfmProfileAuswaehlenD::Load()
{
    lbInfo->setText(FInfoText);
    lbBenutzer->clear();
    lbBenutzer->addItems(FImporiterteBenListe);
    // Everything starts ticked and the exceptions follow, so the order matters. A file loaded by
    // someone who is no administrator shows the restrictions box unticked and locked. For a
    // transfer between users, that box and the mail setting are hidden and unticked.
    for (auto [c, teil] : fSchalter)
        c->setChecked(true);
    cbBeschraenkungen->setChecked(fMitBeschraenkungen);
    cbBeschraenkungen->setEnabled(fMitBeschraenkungen);
    // Between users restrictions and the mail setting are never transferred.
    for (QCheckBox* c : {cbBeschraenkungen, cbOutlookEinstellungen}) {
        c->setVisible(!fZumKopieren);
        // Hiding a box is not enough, since Save reads the hidden ones too. Unticked, they come
        // out as false.
        if (fZumKopieren)
            c->setChecked(false);
    }
    lbDatenVonBenutzer->setVisible(!FImporiterteBenListe.isEmpty());
    lbBenutzer->setVisible(!FImporiterteBenListe.isEmpty());
    adjustSize();
}

void TfmProfileAuswaehlenD::Save()
{
    for (auto [c, teil] : fSchalter)
        auswahl.*teil = c->isChecked();
}

// ---------------------------------------------------------------- profile file

namespace BenutzerProfile {

namespace {

void schreibe(QIODevice& out, const QString& s) { WriteStringToStreamLen(s, out); }

// A record in its stream form: the byte count and the bytes of its row.
template <class Row>
void zeileSchreiben(QIODevice& out, TRecord& r)
{
    // The bytes of the row in memory are the file format. A change to a row's layout therefore
    // makes files written earlier unreadable: zeileLesen rejects a row whose size differs.
    WriteStringToStreamLen(QByteArray(reinterpret_cast<const char*>(r.GetDataPtr()), qsizetype(sizeof(Row))), out);
}

template <class Row>
void zeileLesen(QIODevice& in, TRecord& r)
{
    const QByteArray b = DateiLesen::bytes(in, DateiLesen::longint(in));
    // The length comes from the file, so it is compared with the row's size before the copy. A
    // shorter block would leave part of the row unset or read past the data, a longer one would
    // write past the row.
    if (b.size() != qsizetype(sizeof(Row)))
        DateiLesen::lesefehler();
    memcpy(r.GetDataPtr(), b.constData(), sizeof(Row));
}

std::vector<std::unique_ptr<TFormRights>> rechteVon(int32_t benutzerId)
{
    std::vector<std::unique_ptr<TFormRights>> liste;
    TFormRights r;
    TMkPB* pb = r.GetPB();
    pb->SetStatusFilter({4, 9});
    // Empty form and component names place the start before the user's first entry, and the walk
    // ends at the next user. The result consists of independent copies, so callers may change the
    // user in them or delete entries without disturbing a running read.
    r.SetKeyBenutzerIDFormularnameKomponentenname(benutzerId, QString(), QString());
    for (pb->Get(9); pb->status() == 0 && r.benutzer_ID() == benutzerId; pb->Next()) {
        auto kopie = std::make_unique<TFormRights>();
        memcpy(kopie->GetDataPtr(), r.GetDataPtr(), sizeof(FormRightsRow));
        liste.push_back(std::move(kopie));
    }
    return liste;
}

bool einstellungLesen(TSBenutzer& benutzer, TMandantBenutzerEinstRec& e)
{
    e.GetPB()->SetStatusFilter({4, 9});
    // Art 0 picks the user's one settings record that is used here. The result false means it does
    // not exist; e then holds nothing usable, and a caller that wants to store it has to call Init
    // first.
    e.SetKeyBenutzerArt(&benutzer, 0);
    e.GetPB()->Get(5);
    return e.GetPB()->status() == 0;
}

constexpr int8_t kListenFilter = 1;
constexpr int8_t kAllgemeinerFilter = int8_t(-1); // 255 in the one-byte field

// The user's filters of one kind in key order.
std::vector<std::unique_ptr<TBFilter>> filterVon(int32_t benutzerId, int8_t art)
{
    std::vector<std::unique_ptr<TBFilter>> liste;
    TBFilter f;
    TMkPB* pb = f.GetPB();
    pb->SetStatusFilter({4, 9});
    // Empty origin and name put the start at the first filter of this kind. The loop ends when
    // either the user or the kind changes, so list filters and general filters never mix in one
    // result.
    f.SetKeyName(benutzerId, art, QString(), QString());
    for (pb->Get(9); pb->status() == 0 && f.fSBenutzer_ID == benutzerId && f.fArt == art; pb->Next()) {
        auto kopie = std::make_unique<TBFilter>();
        kopie->Assign(&f);
        liste.push_back(std::move(kopie));
    }
    return liste;
}

std::vector<std::unique_ptr<TBFilterdaten>> datenVon(int32_t filterId)
{
    std::vector<std::unique_ptr<TBFilterdaten>> liste;
    TBFilterdaten z;
    TMkPB* pb = z.GetPB();
    pb->SetStatusFilter({4, 9});
    // Starts at segment 0 and follows the key, so the rows come in segment order and are exported
    // and inserted again in that order.
    z.SetKeyBFilterIDSegment(filterId, 0);
    for (pb->Get(9); pb->status() == 0 && z.fBFilter_ID == filterId; pb->Next()) {
        auto kopie = std::make_unique<TBFilterdaten>();
        kopie->Assign(&z);
        liste.push_back(std::move(kopie));
    }
    return liste;
}

void datenSchreiben(QIODevice& out, int32_t filterId)
{
    const auto zeilen = datenVon(filterId);
    WriteSmallintToStream(int16_t(zeilen.size()), out);
    for (const auto& z : zeilen)
        zeileSchreiben<TBaseBFilterdatenRow>(out, *z);
}

std::vector<std::unique_ptr<TBFilterdaten>> datenLesen(QIODevice& in)
{
    std::vector<std::unique_ptr<TBFilterdaten>> zeilen;
    // The second argument is the space one entry takes in the file: 4 bytes for the length and
    // then the row itself. This matches what zeileSchreiben writes for each row.
    const int n = DateiLesen::anzahl(in, 4 + qint64(sizeof(TBaseBFilterdatenRow)));
    for (int i = 0; i < n; ++i) {
        zeilen.push_back(std::make_unique<TBFilterdaten>());
        zeileLesen<TBaseBFilterdatenRow>(in, *zeilen.back());
    }
    return zeilen;
}

// A list filter's origin: the print form's ID as 8 hex digits, then the sub-number as 8 more
// when it is greater than 0.
QString herkunftText(int32_t formularId, int subnummer)
{
    // The cast to unsigned keeps the text at eight digits for any ID. Form 26 without a sub-number
    // gives "0000001a", with sub-number 3 "0000001a00000003". herkunftLesen depends on this fixed
    // width.
    QString t = QStringLiteral("%1").arg(uint32_t(formularId), 8, 16, QLatin1Char('0'));
    if (subnummer > 0)
        t += QStringLiteral("%1").arg(uint32_t(subnummer), 8, 16, QLatin1Char('0'));
    return t;
}

void herkunftLesen(const QString& herkunft, int32_t& formularId, int& subnummer)
{
    const QString h = herkunft.trimmed();
    // Reverses herkunftText: the first eight characters are the form, and a text of nine or more
    // carries the sub-number in its last eight. "0000001a00000003" gives 26 and 3, "0000001a"
    // gives 26 and 0. Text that is not hexadecimal gives 0, which filterSchreiben treats as having
    // no form.
    formularId = int32_t(h.left(8).toUInt(nullptr, 16));
    subnummer = h.size() < 9 ? 0 : int(h.right(8).toUInt(nullptr, 16));
}

QString spracheName(int32_t spracheId)
{
    // No language, and a language that is no longer stored, are both written as a single blank.
    // spracheId trims this and answers 0, so the entry comes back as one without a language.
    if (spracheId == 0)
        return QStringLiteral(" ");
    TBaseSprache s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyID(spracheId);
    s.GetPB()->Get(5);
    return s.GetPB()->status() == 0 ? s.LSprache() : QStringLiteral(" ");
}

int32_t spracheId(const QString& name)
{
    if (name.trimmed().isEmpty())
        return 0;
    TBaseSprache s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeySprache(name.trimmed());
    s.GetPB()->Get(5);
    return s.GetPB()->status() == 0 ? s.fID : 0;
}

void filterSchreiben(QIODevice& out, int32_t benutzerId)
{
    // A list filter whose print form is gone names nothing the file could carry: it is left out.
    struct TListenFilter {
        TBFilter* filter;
        std::unique_ptr<TFormular> formular;
        int subnummer;
    };
    // The entries built below point into this list, so it must outlive mitFormular. It also holds
    // the filters whose form is missing, which are then not written.
    const auto listen = filterVon(benutzerId, kListenFilter);
    std::vector<TListenFilter> mitFormular;
    for (const auto& f : listen) {
        int32_t formularId = 0;
        int subnummer = 0;
        herkunftLesen(f->LHerkunft(), formularId, subnummer);
        auto formular = std::make_unique<TFormular>();
        formular->GetPB()->SetStatusFilter({4, 9});
        formular->SetKeyID(formularId);
        formular->GetPB()->Get(5);
        if (formularId != 0 && formular->GetPB()->status() == 0)
            mitFormular.push_back({f.get(), std::move(formular), subnummer});
    }
    // The number is written only after the filters without a form have been sorted out, so it
    // matches the entries that follow. The reader relies on it to know where the general filters
    // begin.
    WriteSmallintToStream(int16_t(mitFormular.size()), out);
    for (const TListenFilter& e : mitFormular) {
        // A list filter is described by the list, variant, origin, language and sub-number of its
        // form, not by the form's ID, which is valid only in this database. listenFilterEinfuegen
        // finds the matching form again from these values. The order of the fields must stay the
        // same as in filterLaden.
        WriteSmallintToStream(e.formular->fListen_ID, out);
        schreibe(out, e.formular->LVariante());
        WriteSmallintToStream(int16_t(int(e.formular->LHerkunft_Nr()) & 0x7f), out);
        schreibe(out, spracheName(e.formular->fSprache_ID));
        WriteSmallintToStream(int16_t(e.subnummer), out);
        schreibe(out, e.filter->LName());
        datenSchreiben(out, e.filter->fID);
    }
    const auto allgemein = filterVon(benutzerId, kAllgemeinerFilter);
    WriteSmallintToStream(int16_t(allgemein.size()), out);
    for (const auto& f : allgemein) {
        // General filters depend on no print form and go out as whole rows, with the IDs and user
        // of this database. filterEinfuegen replaces those when the file is loaded.
        zeileSchreiben<TBaseBFilterRow>(out, *f);
        datenSchreiben(out, f->fID);
    }
}

void filterEntfernen(int32_t benutzerId, int8_t art)
{
    for (const auto& f : filterVon(benutzerId, art)) {
        // The data rows go before their filter, while its ID still leads to them.
        for (const auto& z : datenVon(f->fID))
            z->GetPB()->Remove();
        f->GetPB()->Remove();
    }
}

void filterEinfuegen(TBFilter& f, int32_t benutzerId, int8_t art, const std::vector<std::unique_ptr<TBFilterdaten>>& zeilen)
{
    // ID, user and kind are set here whatever the record held, so values from a file or from
    // another user do not survive. The insert provides the new ID, which then links the data rows.
    // The rows passed in are changed by this.
    f.fID = 0;
    f.fSBenutzer_ID = benutzerId;
    f.fArt = art;
    f.GetPB()->Insert();
    for (const auto& z : zeilen) {
        z->fBFilter_ID = f.fID;
        z->GetPB()->Insert();
    }
}

bool hatMBenutzer(int32_t benutzerId)
{
    // Looks into the open client's tables, so a client must be open. True means the user has his
    // own record there, to which profiles and filters are attached.
    TMBenutzer m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeySBenutzerID(benutzerId);
    m.GetPB()->Get(5);
    return m.GetPB()->status() == 0;
}

// Holds one filter as read from the file, before it is known whether it can be used. List filters
// fill all the fields; general filters use only the record and its rows.
struct TGelesenerFilter {
    int16_t listenId = 0;
    QString variante;
    int16_t herkunft = 0;
    QString sprache;
    int16_t subnummer = 0;
    std::unique_ptr<TBFilter> filter = std::make_unique<TBFilter>();
    std::vector<std::unique_ptr<TBFilterdaten>> zeilen;
};

void listenFilterEinfuegen(TGelesenerFilter& e, int32_t benutzerId)
{
    // An entry of a list this program does not know is read and left.
    TFormularKategorie kategorie {};
    // Unknown lists are passed over without a message. The entry has already been read completely,
    // so the next one is not affected.
    if (!ListenKategorie(e.listenId, kategorie))
        return;
    TFormular formular;
    formular.GetPB()->SetStatusFilter({4, 9});
    formular.SetKeyVariante(kategorie, spracheId(e.sprache), e.listenId, e.variante, TFormularHerkunft(e.herkunft));
    formular.GetPB()->Get(5);
    const QString name = e.filter->LName();
    if (formular.GetPB()->status() != 0) {
        // Only the entry without a sub-number is reported. Entries with a sub-number for the same
        // missing list are skipped silently, so the log is not filled with repeats.
        if (e.subnummer == 0) {
            QString liste;
            ListenBezeichnung(e.listenId, liste);
            StdLog().AddData(TDateTime::FromDateTime(UiServices().Now()),
                             QStringLiteral("Der Filter '%1' konnte nicht geladen werden, da die spezifische Liste '%2/ %3/ %4' "
                                            "nicht existiert")
                                 .arg(name, liste, e.variante, e.sprache));
        }
        return;
    }
    // The origin is built anew from the form found in this database. A filter exported for form 26
    // whose form has ID 91 here receives "0000005b".
    e.filter->SHerkunft(herkunftText(formular.fID, e.subnummer));
    filterEinfuegen(*e.filter, benutzerId, kListenFilter, e.zeilen);
}

void filterLaden(QIODevice& in, int32_t benutzerId, bool anwenden)
{
    // The sum is the least one entry takes in the file: 2 for the list, 4 for the length of the
    // variant, 2 for the origin, 4 for the length of the language, 2 for the sub-number, 4 for the
    // length of the name and 2 for the number of rows, 20 bytes together. A further field in the
    // file has to be added here as well.
    std::vector<TGelesenerFilter> listen(size_t(DateiLesen::anzahl(in, 2 + 4 + 2 + 4 + 2 + 4 + 2)));
    for (TGelesenerFilter& e : listen) {
        e.listenId = DateiLesen::smallint(in);
        e.variante = DateiLesen::text(in);
        e.herkunft = DateiLesen::smallint(in);
        e.sprache = DateiLesen::text(in);
        e.subnummer = DateiLesen::smallint(in);
        e.filter->Init();
        e.filter->SName(DateiLesen::text(in));
        e.zeilen = datenLesen(in);
    }
    // At least 6 bytes per general filter: 4 for the length of its row and 2 for the number of
    // data rows.
    std::vector<TGelesenerFilter> allgemein(size_t(DateiLesen::anzahl(in, 4 + 2)));
    for (TGelesenerFilter& e : allgemein) {
        e.filter->Init();
        zeileLesen<TBaseBFilterRow>(in, *e.filter);
        e.zeilen = datenLesen(in);
    }
    // Everything has been read by now even if filters were not chosen, because the restrictions
    // follow directly in the stream. Returning before the reading would leave the position in the
    // middle of the filters.
    if (!anwenden)
        return;
    // Filters hang on the user's client record: without it they cannot be attached.
    if (!hatMBenutzer(benutzerId)) {
        if (!listen.empty() || !allgemein.empty())
            StdLog().AddData(TDateTime::FromDateTime(UiServices().Now()),
                             QStringLiteral("Die Filter wurden nicht geladen, da der Benutzer in diesem Mandanten nicht angelegt ist."));
        return;
    }
    // The existing filters are removed only after the check above, so a user who cannot receive
    // new ones keeps his own. A file without filters still empties this list: the selection means
    // replacing, not adding.
    filterEntfernen(benutzerId, kListenFilter);
    for (TGelesenerFilter& e : listen)
        listenFilterEinfuegen(e, benutzerId);
    filterEntfernen(benutzerId, kAllgemeinerFilter);
    for (TGelesenerFilter& e : allgemein)
        filterEinfuegen(*e.filter, benutzerId, kAllgemeinerFilter, e.zeilen);
}

// Copied client profiles and filters hang on the target's client user record. The record layer
// creates it with the user only while the client's information object is loaded, so a user
// created since may lack it: it is created as that cascade would.
void mandantBenutzerSicherstellen(int32_t benutzerId)
{
    // Does nothing if the record exists, so it may be called before each insert that needs it. It
    // writes to the open client, which the callers have checked beforehand.
    if (hatMBenutzer(benutzerId))
        return;
    TMBenutzer m;
    m.Init();
    m.fSBenutzer_ID = benutzerId;
    m.GetPB()->Insert();
}

// The logged-in user's shortcuts and favourites held in memory go into his profile store before
// they are copied to somebody else.
void eigenesProfilSichernWenn(int32_t benutzerId)
{
    TSBenutzer* ich = angemeldet();
    // For any other source there is nothing newer in this program's memory than what is stored.
    // Without this step the copy would miss what the logged-in user changed since his profile was
    // last saved.
    if (!ich || ich->fID != benutzerId)
        return;
    SharedProfiles::ShortCutsSpeichern();
    ProgProfiles::FavoritenSpeichern();
}

} // namespace

void MandantBenutzerSicherstellen(int32_t benutzerId) { mandantBenutzerSicherstellen(benutzerId); }

void Schreiben(QIODevice& out, const std::vector<TSBenutzer*>& benutzer)
{
    // The file begins with the signature and a plain list of the login names, and the blocks with
    // the data follow. NamenLesen can thus show whose settings a file contains without reading any
    // block, and it leaves the stream where BloeckeLaden goes on.
    schreibe(out, QString::fromLatin1(Signatur));
    WriteSmallintToStream(int16_t(benutzer.size()), out);
    for (TSBenutzer* b : benutzer)
        schreibe(out, b->LAnmeldename());
    WriteSmallintToStream(int16_t(benutzer.size()), out);
    for (TSBenutzer* b : benutzer) {
        WaitInfo(0, QStringLiteral("Profile von %1 speichern").arg(b->IdText()));
        schreibe(out, b->LAnmeldename());
        // The parts of a block have no markers of their own. Shortcuts, favourites, filters,
        // restrictions and mail setting must be written in exactly the order in which BloeckeLaden
        // reads them.
        const int32_t id = b->fID;
        SharedProfiles::ShortCutsExportieren(id, out);
        ProgProfiles::FavoritenExportieren(id, out, psCurrent);
        filterSchreiben(out, id);
        const auto rechte = rechteVon(id);
        WriteSmallintToStream(int16_t(rechte.size()), out);
        for (const auto& r : rechte)
            zeileSchreiben<FormRightsRow>(out, *r);
        TMandantBenutzerEinstRec e;
        // One byte says whether a mail setting follows: after 0 comes the value, after 1 nothing.
        // The reader can thus tell a missing setting from one that is switched off.
        if (einstellungLesen(*b, e)) {
            WriteByteToStream(0, out);
            WriteBooleanToStream(e.LMailMitOutlookVersenden(), out);
        } else {
            WriteByteToStream(1, out);
        }
    }
}

void RechteEntfernen(int32_t benutzerId)
{
    for (const auto& alt : rechteVon(benutzerId)) {
        // The copies from rechteVon carry only the bytes of the row. Each is therefore read again
        // by its complete key before Remove, and an entry that is gone by then is skipped.
        alt->GetPB()->SetStatusFilter({4, 9});
        alt->SetKeyBenutzerIDFormularnameKomponentenname(benutzerId, alt->Formularname(), alt->Komponentenname());
        alt->GetPB()->Get(5);
        if (alt->GetPB()->status() == 0)
            alt->GetPB()->Remove();
    }
}

void RechteKopieren(int32_t von, int32_t nach, bool tolerieren)
{
    if (von == nach)
        throw EValidationViolation(kSelbeQuelle);
    for (const auto& r : rechteVon(von)) {
        // Form and component stay the same and only the user changes. With tolerieren, status 5 is
        // put into the filter before the insert and the result is not examined, so the loop goes
        // on to the next entry. Without it the target is expected to have no restrictions yet.
        r->SetBenutzer_ID(nach);
        if (tolerieren)
            r->GetPB()->SetStatusFilter({5});
        r->GetPB()->Insert();
    }
}

void ProfileKopieren(int32_t von, int32_t nach)
{
    // Only inserts; existing profiles of the target are neither looked at nor removed, so this is
    // meant for a target that has none, such as a newly created user.
    benutzerSaetzeKopieren<DFibuKl::TBenutzereinst, DFibuKl::TBenutzerdaten>(von, nach, &DFibuKl::TBenutzereinst::SetKeyRPBenutzer,
                                                                           &DFibuKl::TBenutzerdaten::fBenutzereinst_ID,
                                                                           &DFibuKl::TBenutzerdaten::SetKeyRBenutzereinst);
    if (mandantOffen()) {
        // Must precede the copy, because the client's settings are attached to the target's record
        // in this client.
        mandantBenutzerSicherstellen(nach);
        benutzerSaetzeKopieren<TBenutzereinst, TBenutzerdaten>(von, nach, &TBenutzereinst::SetKeyRMBenutzer,
                                                               &TBenutzerdaten::fBenutzereinst_ID,
                                                               &TBenutzerdaten::SetKeyRBenutzereinst);
    }
}

void FilterKopieren(int32_t von, int32_t nach)
{
    // Inserts without comparing with what is there. A caller whose target may have filters has to
    // clear them first, as ProfileUebertragen does, or use FilterZusammenfuehren.
    benutzerSaetzeKopieren<DFibuKl::TBFilter, DFibuKl::TBFilterdaten>(von, nach, &DFibuKl::TBFilter::SetKeyRPBenutzer,
                                                                      &DFibuKl::TBFilterdaten::fBFilter_ID,
                                                                      &DFibuKl::TBFilterdaten::SetKeyRBFilter);
    if (mandantOffen()) {
        mandantBenutzerSicherstellen(nach);
        benutzerSaetzeKopieren<TBFilter, TBFilterdaten>(von, nach, &TBFilter::SetKeyRMBenutzer, &TBFilterdaten::fBFilter_ID,
                                                        &TBFilterdaten::SetKeyRBFilter);
    }
}

void VorbildUebernehmen(int32_t vorbild, int32_t neu)
{
    eigenesProfilSichernWenn(vorbild);
    // Three transactions, one for each part: if a later one fails, the parts already copied stay.
    // The restrictions are copied without tolerance, since a user just created has none of his
    // own.
    RunInTransaction([=] { ProfileKopieren(vorbild, neu); });
    RunInTransaction([=] { FilterKopieren(vorbild, neu); });
    RunInTransaction([=] { RechteKopieren(vorbild, neu, false); });
}

void FilterZusammenfuehren(int32_t von, int32_t nach)
{
    if (!mandantOffen())
        return;
    RunInTransaction([=] {
        mandantBenutzerSicherstellen(nach);
        std::vector<std::unique_ptr<TBFilter>> quelle;
        TBFilter f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyRMBenutzer(von);
        for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fSBenutzer_ID == von; f.GetPB()->Next()) {
            quelle.push_back(std::make_unique<TBFilter>());
            quelle.back()->Assign(&f);
        }
        for (const auto& q : quelle) {
            TBFilter da;
            da.GetPB()->SetStatusFilter({4, 9});
            // A filter that the target already has under the same kind, origin and name is kept,
            // and the source's version is not taken. If the source has "A" and "B" and the target
            // "A", only "B" is inserted.
            da.SetKeyName(nach, q->fArt, q->LHerkunft(), q->LName());
            da.GetPB()->Get(5);
            if (da.GetPB()->status() == 0)
                continue;
            const auto zeilen = datenVon(q->fID);
            // The copy arrives switched off. The target gains the filter in his choice, but his
            // lists go on showing what they showed before.
            q->fAktiv = false;
            q->fAktuell = false;
            filterEinfuegen(*q, nach, q->fArt, zeilen);
        }
    });
}

void ProfileUebertragen(int32_t von, int32_t nach, const TProfilAuswahl& a, bool ersetzen)
{
    if (von == nach)
        throw EValidationViolation(kSelbeQuelle);
    RunInTransaction([&] {
        eigenesProfilSichernWenn(von);
        // Replacing uses the copying functions and clears the target's filters beforehand. Adding
        // uses the distributing functions and merges the filters. Only the parts chosen in the
        // dialog are passed on. Everything lies in one transaction, so an error leaves the target
        // as he was.
        if (ersetzen) {
            SharedProfiles::ShortCutsKopieren(von, nach, a.tastenkombinationen, a.spalteneinstellungen, a.automatischesOeffnen);
            ProgProfiles::FavoritenKopieren(von, nach, psCurrent, a.favoriten, a.kontextmenue);
            if (a.filter) {
                TfmBenutzerD::AlleFilterLoeschen(nach);
                FilterKopieren(von, nach);
            }
        } else {
            SharedProfiles::ShortCutsVerteilen(von, nach, a.tastenkombinationen, a.spalteneinstellungen, a.automatischesOeffnen);
            ProgProfiles::FavoritenVerteilen(von, nach, psCurrent, a.favoriten, a.kontextmenue);
            if (a.filter)
                FilterZusammenfuehren(von, nach);
        }
    });
}

bool NamenLesen(QIODevice& in, QStringList& namen)
{
    namen.clear();
    if (DateiLesen::amEnde(in))
        return false;
    // Another kind of file need not even hold a sensible length: what there is counts as found.
    const int32_t laenge = DateiLesen::rest(in) >= 4 ? DateiLesen::longint(in) : 0;
    const QString gefunden = AnsiToStr(in.read(std::clamp<qint64>(laenge, 0, DateiLesen::rest(in))));
    if (gefunden != QString::fromLatin1(Signatur)) {
        StdLog().AddData(TDateTime::FromDateTime(UiServices().Now()), QStringLiteral("Ungültige Signatur\r\nErwartet: %1\r\nGefunden: %2")
                                    .arg(QString::fromLatin1(Signatur), gefunden));
        return false;
    }
    const int n = DateiLesen::anzahl(in, 4);
    std::set<QString> gesehen;
    for (int i = 0; i < n; ++i) {
        const QString name = DateiLesen::text(in);
        // A login name occurring twice ends the loading with an error, while a wrong signature or
        // an empty file merely answers false.
        if (!gesehen.insert(name).second)
            throw EValidationViolation(QStringLiteral("Doppelter Eintrag '%1' in der Benutzerliste der Datei.").arg(name));
        namen << name;
    }
    // Sorted for display only. The blocks carry their own names, so the order of this list has no
    // bearing on them.
    namen.sort();
    return true;
}

void BloeckeLaden(QIODevice& in, TSBenutzer& ziel, const TProfilAuswahl& auswahl)
{
    // Goes on where NamenLesen stopped, so that function must have read the same stream first. All
    // blocks are applied to the one user ziel, each in its own transaction. In a file with several
    // users, the restrictions and filters of the last block are the ones that remain.
    const int n = DateiLesen::anzahl(in, 4);
    for (int i = 0; i < n; ++i) {
        const QString name = DateiLesen::text(in);
        TSBenutzer quelle;
        quelle.GetPB()->SetStatusFilter({4, 9});
        quelle.SetKeyAnmeldename(name);
        quelle.GetPB()->Get(5);
        // The user is looked up only for the progress text. A login name that does not exist in
        // this database does not keep its block from being loaded.
        if (quelle.GetPB()->status() == 0)
            WaitInfo(i + 1, QStringLiteral("Profile von %1 laden").arg(quelle.IdText()));
        RunInTransaction([&] {
            SharedProfiles::ShortCutsImportieren(ziel.fID, in, auswahl.tastenkombinationen, auswahl.spalteneinstellungen,
                                                 auswahl.automatischesOeffnen);
            ProgProfiles::FavoritenImportieren(ziel.fID, in, psCurrent, auswahl.favoriten, auswahl.kontextmenue);
            filterLaden(in, ziel.fID, auswahl.filter);
            const int r = DateiLesen::anzahl(in, 4);
            std::vector<std::unique_ptr<TFormRights>> rechte;
            // The restrictions are read whether they were chosen or not, because the stream has to
            // move past them. All rows are in memory before the old ones are removed, so a damaged
            // file fails before anything of the target's is deleted here.
            for (int k = 0; k < r; ++k) {
                rechte.push_back(std::make_unique<TFormRights>());
                zeileLesen<FormRightsRow>(in, *rechte.back());
            }
            if (auswahl.beschraenkungen) {
                RechteEntfernen(ziel.fID);
                for (const auto& neu : rechte) {
                    neu->SetBenutzer_ID(ziel.fID);
                    neu->GetPB()->Insert();
                }
            }
            // The return leaves only the function for this block, and the loop goes on with the
            // next. The end of the file is accepted in place of the marker byte.
            if (DateiLesen::amEnde(in) || DateiLesen::byte(in) != 0)
                return;
            // Read before the selection is asked, again to bring the stream to the start of the
            // next block.
            const bool outlook = DateiLesen::boolean(in);
            if (!auswahl.outlookEinstellungen)
                return;
            TMandantBenutzerEinstRec e;
            const bool da = einstellungLesen(ziel, e);
            // A record that does not exist yet is prepared with the user and Art 0, the same key
            // under which einstellungLesen searches, so that it is found the next time.
            if (!da) {
                e.Init();
                e.SBenutzer(&ziel);
                e.SArt(0);
            }
            e.SMailMitOutlookVersenden(outlook);
            if (da)
                e.GetPB()->Update();
            else
                e.GetPB()->Insert();
        });
    }
}

} // namespace BenutzerProfile

// ---------------------------------------------------------------- browse

TfmBenutzerB::TfmBenutzerB(QWidget* owner) : TFormBaseGeloeschtB(owner), fPBenutzer(std::make_unique<DFibuKl::TPBenutzer>())
{
    setObjectName(QStringLiteral("fmBenutzerB"));
    setWindowTitle(QStringLiteral("Benutzer"));
    dsDataSource->SetDictionary(DSystemBase::dbSystem);
    dsDataSource->SetRecClass(TSBenutzer::StaticClass());
    lvData->AddColumn(QStringLiteral("Anmeldename"), 120, taLeftJustify, QStringLiteral("Anmeldename"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 200, taLeftJustify, QStringLiteral("Name"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Admin."), 60, taLeftJustify, QStringLiteral("Administrator"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Aktiv"), 60, taLeftJustify, QStringLiteral("Anmeldename"), dsDataSource);
    // The fourth column has no field of its own: it is bound to the login name, and its text is
    // replaced here by the state of the program user. Its content is therefore looked up at
    // display time and is not part of the user record.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        if (col == 3 && instance)
            text = aktiv(static_cast<TSBenutzer*>(instance)->fID) ? QStringLiteral("Ja") : QStringLiteral("Nein");
    });
    lvData->Loaded();

    nbZusatzfunkt = new QPushButton(QStringLiteral("&Zusatzfunkt..."), pnButtons);
    nbZusatzfunkt->setObjectName(QStringLiteral("nbZusatzfunkt"));
    nbZusatzfunkt->setAutoDefault(false);
    if (pnButtons->layout())
        pnButtons->layout()->addWidget(nbZusatzfunkt);
    pmZusatzfunkt = new QMenu(this);
    pmZusatzfunkt->setObjectName(QStringLiteral("pmZusatzfunkt"));
    miProfileAusDateiLaden = pmZusatzfunkt->addAction(QStringLiteral("Profile aus Datei laden..."));
    miProfileAusDateiLaden->setObjectName(QStringLiteral("miProfileAusDateiLaden"));
    miProfileInDateiSpeichern = pmZusatzfunkt->addAction(QStringLiteral("Profile in Datei speichern..."));
    miProfileInDateiSpeichern->setObjectName(QStringLiteral("miProfileInDateiSpeichern"));
    ConnectGuarded(miProfileAusDateiLaden, &QAction::triggered, [this] { miProfileAusDateiLadenClick(); });
    ConnectGuarded(miProfileInDateiSpeichern, &QAction::triggered, [this] { miProfileInDateiSpeichernClick(); });
    ConnectGuarded(nbZusatzfunkt, &QPushButton::clicked, [this] {
        pmZusatzfunkt->popup(nbZusatzfunkt->mapToGlobal(QPoint(0, nbZusatzfunkt->height())));
    });
    if (miDrucken)
        miDrucken->setEnabled(false);
    resize(560, 380);
}

TfmBenutzerB::~TfmBenutzerB() = default;

TFormClass TfmBenutzerB::GetDetailClass() { return TFormClass::Of<TfmBenutzerD>(); }

TCustomizedListViewClass TfmBenutzerB::GetCustomizedListViewClass() { return CustomizedListViewClassOf<TCustomizedListViewBenutzerB>(); }

bool TfmBenutzerB::aktiv(int32_t sbenutzerId)
{
    if (!FibuInfo)
        return false;
    // One record object is kept for the whole list, because this is asked for each row drawn. Each
    // call overwrites it, so nothing may rely on its content afterwards. A user without a program
    // user counts as not active.
    fPBenutzer->GetPB()->SetStatusFilter({4, 9});
    fPBenutzer->SetKeySBenutzerID(sbenutzerId);
    fPBenutzer->GetPB()->Get(5);
    return fPBenutzer->GetPB()->status() == 0 && fPBenutzer->LAktiv();
}

void TfmBenutzerB::Init()
{
    TFormBaseGeloeschtB::Init();
    const bool admin = BenutzerAdministrator();
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        SecuritysafeSetEnabled(b, admin);
}

void TfmBenutzerB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    if (auto* fenster = qobject_cast<QMdiSubWindow*>(parentWidget()))
        fenster->move(5, 5);
}

void TfmBenutzerB::DisableIfSelectOnly(bool printEnabled)
{
    // An administrator keeps maintaining users while the program runs read-only.
    if (glbReadOnlyMode && BenutzerAdministrator())
        return;
    TFormBaseGeloeschtB::DisableIfSelectOnly(printEnabled);
}

void TfmBenutzerB::FormAdjustButtons(QObject* sender)
{
    TFormBaseGeloeschtB::FormAdjustButtons(sender);
    auto* rec = static_cast<TSBenutzer*>(lvData->GetSelectedRec());
    const bool admin = BenutzerAdministrator();
    TSBenutzer* ich = angemeldet();
    const bool selbst = rec && ich && rec->fID == ich->fID;
    // Profiles of another user who is logged in are not overwritten; another user's profiles
    // only an administrator loads.
    miProfileAusDateiLaden->setEnabled(rec && (selbst || (admin && !aktiv(rec->fID))));
    miProfileInDateiSpeichern->setEnabled(rec != nullptr);
    // When the list serves to choose the user whose rights are edited, it offers no changes at
    // all, not even to an administrator.
    const bool aendern = rec && !isRightsUserBrowser;
    SecuritysafeSetEnabled(nbAendern, aendern);
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        SecuritysafeSetEnabled(b, aendern && admin);
    for (QAction* a : {miNeu, miVorbild})
        a->setEnabled(aendern && admin);
    if (miLoeschen)
        miLoeschen->setEnabled(rec && admin);
}

void TfmBenutzerB::NotifyDetailChange()
{
    // A changed name moves the user in the list: it is read again from the selected user on.
    TKeyBuffer key {};
    // Without a selected row the key stays empty, and the list is aligned from there.
    if (TRecord* rec = lvData->GetSelectedRec())
        key = rec->ExtractToKeyBuffer(GetKeyNo());
    lvData->AlignList(GetKeyNo(), key);
    DoAdjustButtons();
    // Set by the detail form when the logged-in user changed his own display options. It is
    // cleared before the refresh, so each change is handled once.
    if (FAnzeigeAendern) {
        FAnzeigeAendern = false;
        if (TfmMainShared* shell = hauptfenster())
            shell->RefreshPanels();
    }
}

void TfmBenutzerB::miProfileInDateiSpeichernClick()
{
    TFileDialogRequest wahl;
    wahl.save = true;
    wahl.title = QStringLiteral("Profile speichern");
    wahl.filter = kProfilFilter;
    if (!UiServices().FileDialog(wahl))
        return;
    QString datei = wahl.fileName;
    if (!datei.contains(u'.'))
        datei += QStringLiteral(".zpr");
    ProfileSpeichern(datei);
}

void TfmBenutzerB::ProfileSpeichern(const QString& dateiname)
{
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitEnableAbort();
    WaitInit(0, 0, QStringLiteral("Profile speichern..."));
    WaitInfo(0, dateiname);
    // What the current user holds in memory goes into his profile store first.
    SharedProfiles::ShortCutsSpeichern();
    ProgProfiles::FavoritenSpeichern();
    TMarkersListView* marken = lvData->LMarkers();
    // With nothing marked, the selected user is marked, so the code below has one case to handle.
    // Those marks are cleared again at the end.
    if (marken->GetCount() == 0 && lvData->GetSelectedRec())
        marken->AddMark(lvData->GetSelectedRec());
    std::vector<std::unique_ptr<TSBenutzer>> kopien;
    for (int i = 0; i < marken->GetCount(); ++i) {
        auto b = std::make_unique<TSBenutzer>();
        if (marken->ReadRecord(i, b.get()))
            kopien.push_back(std::move(b));
    }
    // These are plain pointers into kopien, which therefore has to stay unchanged until the file
    // is written.
    std::vector<TSBenutzer*> benutzer;
    for (const auto& b : kopien)
        benutzer.push_back(b.get());
    // Written to memory first, so a failure leaves an existing file as it was.
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    BenutzerProfile::Schreiben(puffer, benutzer);
    QFile f(dateiname);
    // The number of bytes written is compared with the buffer, so a full disk, for instance, is
    // reported too. The marks are cleared only after this, and after an error the same selection
    // can be tried again.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(puffer.data()) != puffer.data().size())
        throw EValidationViolation(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(dateiname));
    f.close();
    marken->Clear();
    lvData->viewport()->update();
}

void TfmBenutzerB::miProfileAusDateiLadenClick()
{
    TFileDialogRequest wahl;
    wahl.title = QStringLiteral("Profile laden");
    wahl.filter = kProfilFilter;
    if (!UiServices().FileDialog(wahl))
        return;
    ProfileLaden(wahl.fileName);
}

void TfmBenutzerB::ProfileLaden(const QString& dateiname)
{
    auto* rec = static_cast<TSBenutzer*>(lvData->GetSelectedRec());
    if (!rec || !miProfileAusDateiLaden->isEnabled())
        return;
    // The target is copied, because dialogs open in between and the list's own record may change
    // or be replaced meanwhile.
    TSBenutzer ziel;
    ziel.Assign(rec);
    TLogHeader& log = StdLog();
    log.Clear();
    log.setBezeichnung(QStringLiteral("Veltara Profile laden:"));
    log.setZeitpunkt(TDateTime::FromDateTime(UiServices().Now()));
    // The log is shown on leaving, whichever way that happens. It thus also appears after a wrong
    // signature, where the method simply returns, and after an error in the middle of the loading.
    // An empty log shows nothing.
    const auto protokoll = qScopeGuard([&log] { FProtokollD::ProtokollAnzeigenWennNichtLeer(log); });
    QFile f(dateiname);
    if (!f.open(QIODevice::ReadOnly))
        throw EValidationViolation(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(dateiname));
    QStringList namen;
    if (!BenutzerProfile::NamenLesen(f, namen))
        return;
    std::unique_ptr<TfmProfileAuswaehlenD> d(TFormBase::CreateForm<TfmProfileAuswaehlenD>());
    d->FImporiterteBenListe = namen;
    d->FInfoText = QStringLiteral("Die Einstellungen des Benutzers '%1' werden mit den ausgewählten Einstellungen aus der "
                                  "Datei '%2' überschrieben.")
                       .arg(ziel.LAnmeldename(), dateiname);
    // Only an administrator may load restrictions. For others the box in the dialog is locked and
    // unticked, so their own restrictions cannot be replaced from a file.
    d->fMitBeschraenkungen = BenutzerAdministrator();
    d->move(nbZusatzfunkt->mapToGlobal(QPoint(0, nbZusatzfunkt->height())));
    if (d->ShowData(dmChange) != mrOk)
        return;
    {
        // The block ends the wait display before the closing message appears.
        WaitStart();
        const auto ende = qScopeGuard([] { WaitStop(); });
        WaitEnableAbort();
        WaitInit(0, 0, QStringLiteral("Profile lesen..."));
        BenutzerProfile::BloeckeLaden(f, ziel, d->auswahl);
    }
    UiServices().MessageDlg(QStringLiteral("Profile wurden geladen."), mtInformation, mbOKOnly, 0);
    TSBenutzer* ich = angemeldet();
    // If the profile was loaded into the logged-in user, the program takes it up at once.
    // Otherwise the state in memory would go back over it at the next save.
    if (ich && ich->fID == ziel.fID) {
        eigenesProfilNeuAnwenden();
        if (mandantBenutzerEinstOutlook)
            mandantBenutzerEinstOutlook->NeuLaden();
    }
}

TfmNichtAktiveBenutzerB::TfmNichtAktiveBenutzerB(QWidget* owner) : TfmBenutzerB(owner)
{
    setObjectName(QStringLiteral("fmNichtAktiveBenutzerB"));
    // Leaves only users who are not deleted and whose program user is inactive, as targets for
    // distributing a profile. Somebody working at the moment would write his own state back over
    // the added settings.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* s = dynamic_cast<TSBenutzer*>(instance);
        displayIf = s && !s->fGeloescht && hatInaktivenProgrammbenutzer(s->fID);
    };
}

bool TfmNichtAktiveBenutzerB::hatInaktivenProgrammbenutzer(int32_t sbenutzerId)
{
    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeySBenutzerID(sbenutzerId);
    p.GetPB()->Get(5);
    // Not the same as the opposite of aktiv(): that also answers false for a user without a
    // program user, whereas here the record must exist and be inactive.
    return p.GetPB()->status() == 0 && !p.LAktiv();
}

void BenutzerFuerRechteWaehlen(TFormBase* form)
{
    // Whose rights a form's rights mode edits is the administrator's choice alone.
    if (!BenutzerAdministrator())
        throw EValidationViolation(kNurAdmin);
    std::unique_ptr<TfmBenutzerB> b(TFormBaseBrowse::CreateAsSelect<TfmBenutzerB>(nullptr, bsSelect));
    // Set before the list is shown, so that the first adjustment of the buttons already locks the
    // changing commands.
    b->isRightsUserBrowser = true;
    // The list opens below-right of the form's top-left corner, over the form.
    const QRect rect = form ? QRect(form->mapToGlobal(QPoint(0, 0)), form->size()) : QRect();
    if (b->ShowModalGen(rect, false, true, true) != mrOk)
        return;
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    if (!rec)
        return;
    auto* benutzer = static_cast<TSBenutzer*>(rec.get());
    // These two global values say whose rights are edited from now on. After a cancel they keep
    // their previous content, so an earlier choice stays in force.
    RightsUserID = benutzer->fID;
    RightsUserName = benutzer->LName().trimmed();
}

// ---------------------------------------------------------------- restrictions of a user

TfmBenutzerrechteB::TfmBenutzerrechteB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmBenutzerrechteB"));
    setWindowTitle(QStringLiteral("Beschränkungen"));
    dsDataSource->SetDictionary(DFibuBase::dbFibu);
    dsDataSource->SetRecClass(TFormRights::StaticClass());
    lvData->AddColumn(QStringLiteral("Formularname"), 180, taLeftJustify, QStringLiteral("Formularname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Kompontenname"), 180, taLeftJustify, QStringLiteral("Komponentenname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Beschränkung"), 90, taLeftJustify, QStringLiteral("Formularname"), dsDataSource);
    // The third column is bound to the form name only to have a field; the text shown is the
    // number of the restriction.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col == 2 && instance)
            text = QString::number(int(static_cast<TFormRights*>(static_cast<TRecord*>(instance))->Beschraenkung()));
    });
    lvData->Loaded();
    // A list to look at: nothing is created, changed or deleted here.
    DatensatzBefehleVerbergen();
    nbDrucken->setEnabled(false);
    miDrucken->setEnabled(false);
    resize(520, 320);
}

TfmBenutzerrechteB::~TfmBenutzerrechteB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

void TfmBenutzerrechteB::SetSBenutzer(int32_t sbenutzerId, const QString& anmeldename)
{
    fSBenutzer = sbenutzerId;
    SetCaption(windowTitle() + QStringLiteral(" für ") + anmeldename.trimmed());
    TFormRights r;
    TTable* t = r.GetTable();
    TKeyFilter* range = fiStandard->GetKeyFilter();
    // Limits the list to one user by a key range: both ends carry his ID, followed by the smallest
    // possible form and component names at the start and the largest at the end. For user 7 this
    // covers all entries with 7 and none of user 6 or 8.
    for (auto [kb, max] : {std::pair {&range->startKey, false}, std::pair {&range->endKey, true}}) {
        ClearKeyBuffer(*kb);
        AddLongintKeySegment(*kb, sbenutzerId);
        for (int16_t seg = 1; seg < 3; ++seg)
            TRecordClassInfo::MinOrMaxKeySegment(t, 0, seg, *kb, max);
    }
    SetKeyNo(0);
}

void TfmBenutzerrechteB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // The range set in SetSBenutzer is built for key 0. The other indexes are not offered, since
    // the two ends would make no sense in their order.
    skip = keyNo != 0;
    isDefault = keyNo == 0;
}

void TfmBenutzerrechteB::InitKey(int, TKeyBuffer& key, bool& found)
{
    // The list opens at the start of the range, and found is true even if the user has no entry
    // there; the list is then simply empty.
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

// ---------------------------------------------------------------- clients of a user

TfmMandantenRechteD::TfmMandantenRechteD(QWidget* owner) : TFuerBenutzerD(owner)
{
    setObjectName(QStringLiteral("fmMandantenRechteD"));
    setWindowTitle(QStringLiteral("Zulässige Mandanten"));
    auto* l = new QVBoxLayout(this);
    lvMandanten = new QTreeWidget(this);
    lvMandanten->setObjectName(QStringLiteral("lvMandanten"));
    lvMandanten->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Matchcode"), QStringLiteral("Bezeichnung")});
    lvMandanten->setRootIsDecorated(false);
    lvMandanten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvMandanten->header()->resizeSection(0, 80);
    lvMandanten->header()->resizeSection(1, 140);
    l->addWidget(lvMandanten);
    nbAlle = new QPushButton(QStringLiteral("&Alle"), this);
    nbAlle->setObjectName(QStringLiteral("nbAlle"));
    nbKeine = new QPushButton(QStringLiteral("&Keine"), this);
    nbKeine->setObjectName(QStringLiteral("nbKeine"));
    for (QPushButton* b : {nbAlle, nbKeine})
        b->setAutoDefault(false);
    QHBoxLayout* knoepfe = BenutzerDialogKnoepfe(this, nbOk, nbAbbrechen);
    // Inserted in front of the stretch, so these two stand at the left and OK and cancel stay at
    // the right.
    knoepfe->insertWidget(0, nbAlle);
    knoepfe->insertWidget(1, nbKeine);
    l->addLayout(knoepfe);
    ConnectGuarded(nbAlle, &QPushButton::clicked, [this] { alleSetzen(true); });
    ConnectGuarded(nbKeine, &QPushButton::clicked, [this] { alleSetzen(false); });
    // itemChanged is also sent for changes made by the program. fSetzt tells the two apart and has
    // to be set around each such change.
    connect(lvMandanten, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { itemGeaendert(item); });
    activeControls->activeAtChange = lvMandanten;
    resize(480, 360);
}

QHBoxLayout* BenutzerDialogKnoepfe(TFormBaseDetail* form, QPushButton*& ok, QPushButton*& abbrechen)
{
    // The layout comes back without an owner, so the caller has to add it to its own layout, which
    // then takes it over. The two buttons are handed out through the references, and callers may
    // insert more in front of the stretch at index 0.
    const TDetailCommands befehle = AddDetailCommands(form);
    ok = befehle.ok;
    abbrechen = befehle.cancel;
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    return knoepfe;
}

QWidget* BenutzerSeite(QTabWidget* seiten, const char* name, const QString& caption)
{
    auto* w = new QWidget(seiten);
    w->setObjectName(QString::fromLatin1(name));
    seiten->addTab(w, caption);
    return w;
}

void TFuerBenutzerD::SetFuerBenutzer(int32_t sbenutzerId, const QString& anmeldename)
{
    // Must be called before ShowData, as Init sets the title and Load reads by this ID. The title
    // is built from the form's present one, for example "Zulässige Mandanten für 'X'" for login
    // name X.
    fFuerBenutzer = sbenutzerId;
    fCaption = QStringLiteral("%1 für '%2'").arg(windowTitle(), anmeldename.trimmed());
}

void TFuerBenutzerD::Init()
{
    TFormBaseDetail::Init();
    // The caption names the user, not the mode.
    if (!fCaption.isEmpty())
        SetCaption(fCaption);
}

void TfmMandantenRechteD::Load()
{
    fSetzt = true;
    lvMandanten->clear();
    fGeladen.clear();
    // The base records carry no data security filter: every client is listed.
    DFibuBase::TBaseMandant m;
    m.GetPB()->SetStatusFilter({4, 9});
    // The smallest possible number as the start includes clients with a negative code, should
    // there be any.
    m.SetKeyCode(std::numeric_limits<int32_t>::min());
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        DFibuBase::TBaseMandantenrecht r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeySBenutzerIDMandantCode(fFuerBenutzer, m.fCode);
        r.GetPB()->Get(5);
        // No record means the client is allowed.
        const bool berechtigt = r.GetPB()->status() != 0 || r.fBerechtigt;
        auto* item = new QTreeWidgetItem(lvMandanten, {QString::number(m.fCode), m.LMatchcode().trimmed(), m.LBezeichnung().trimmed()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, berechtigt ? Qt::Checked : Qt::Unchecked);
        // Remembers the state shown in each row, in the order of the rows. Save compares by
        // position, so the list must not be sorted or changed between the two.
        fGeladen.push_back(berechtigt);
    }
    if (lvMandanten->topLevelItemCount() > 0)
        lvMandanten->setCurrentItem(lvMandanten->topLevelItem(0));
    fSetzt = false;
}

void TfmMandantenRechteD::itemGeaendert(QTreeWidgetItem* item)
{
    // A change made by the program ends here, and so does a tick on a row outside the selection,
    // which then concerns that row alone. With three clients selected, a tick on one of them sets
    // the other two to the same state.
    if (fSetzt || !item->isSelected())
        return;
    // A check on one of several selected clients goes to all of them.
    fSetzt = true;
    for (QTreeWidgetItem* anderes : lvMandanten->selectedItems())
        anderes->setCheckState(0, item->checkState(0));
    fSetzt = false;
}

void TfmMandantenRechteD::alleSetzen(bool berechtigt)
{
    // Without the flag, the change of a selected row would pass through itemGeaendert to the whole
    // selection at each step of the loop.
    fSetzt = true;
    for (int i = 0; i < lvMandanten->topLevelItemCount(); ++i)
        lvMandanten->topLevelItem(i)->setCheckState(0, berechtigt ? Qt::Checked : Qt::Unchecked);
    fSetzt = false;
}

void TfmMandantenRechteD::Save()
{
    RunInTransaction([this] {
        for (int i = 0; i < lvMandanten->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvMandanten->topLevelItem(i);
            const bool berechtigt = item->checkState(0) == Qt::Checked;
            // Only changed rows are written. A client that was allowed because no record existed
            // thus gets none merely through pressing OK.
            if (size_t(i) >= fGeladen.size() || berechtigt == fGeladen[size_t(i)])
                continue;
            const int32_t code = item->text(0).toInt();
            DFibuBase::TBaseMandant m;
            m.GetPB()->SetStatusFilter({4});
            m.SetKeyCode(code);
            m.GetPB()->Get(5);
            // A client that was deleted while the dialog was open is passed over, and the others
            // are still saved.
            if (m.GetPB()->status() != 0)
                continue;
            DFibuBase::TBaseMandantenrecht r;
            r.GetPB()->SetStatusFilter({4});
            r.SetKeySBenutzerIDMandantCode(fFuerBenutzer, code);
            r.GetPB()->Get(5);
            const bool da = r.GetPB()->status() == 0;
            // Taking away a client that was allowed by default inserts a record with false.
            // Allowing it again later updates that record to true and does not delete it; for Load
            // both mean the client is allowed.
            if (!da) {
                r.Init();
                r.fSBenutzer_ID = fFuerBenutzer;
                r.fMandant_Code = code;
            }
            r.fBerechtigt = berechtigt;
            // The filter set for the search is emptied before the write, so no status is let
            // through and a failed update or insert can undo the whole transaction.
            r.GetPB()->SetStatusFilter({});
            if (da)
                r.GetPB()->Update();
            else
                r.GetPB()->Insert();
        }
    });
}
