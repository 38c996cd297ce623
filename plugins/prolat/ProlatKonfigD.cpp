/*
 * Edits which tables are monitored, at what level, for which user and for how many days. The list
 * on top is filled by ListeLaden; choosing a row calls Zeigen, which loads it into the edits, and
 * Speichern writes the edits back. The field fID links the two: it holds the ID of the row being
 * edited, or 0 for a new one. Database rows, table rows and field rows hang together by their IDs,
 * so changes to them run in a transaction that is aborted and the exception passed on when a step
 * fails. Copying a row and selecting the master-data tables in bulk write the same kinds of rows
 * without going through the edits.
 */
#include "plugins/prolat/ProlatKonfigD.h"

#include "plugins/prolat/ProlatFormelHlp.h"
#include "plugins/prolat/ProlatRecorder.h"
#include "plugins/prolat/core/DProlat.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DProlatBase.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"

#include <QtWidgets/QToolButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <set>

using namespace DProlatBase;

namespace {

// Returns the widget with its own type, so that creating, naming and assigning fit in one
// expression.
template <class W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The position is the level: it serves as the stored number, as the ID of the radio button and as
// the index for the list text. The texts also form the object names of the buttons, so rewording
// one renames its button.
const QString kStufen[] = {QStringLiteral("Operationen"), QStringLiteral("Daten"), QStringLiteral("Felder")};

// The name shown for a stored user ID. 0 gives an empty text; an ID whose user can't be read is
// shown as its number, so 17 becomes "17" and the row can still be told apart.
QString Anmeldename(int32_t benutzerID)
{
    if (benutzerID == 0)
        return QString();
    TSBenutzer b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyID(benutzerID);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? b.LAnmeldename().trimmed() : QString::number(benutzerID);
}

// The system user of a login name; 0 for an empty name, -1 for an unknown one.
int32_t BenutzerID(const QString& anmeldename)
{
    if (anmeldename.trimmed().isEmpty())
        return 0;
    TSBenutzer b;
    b.GetPB()->SetStatusFilter({4});
    // The search is made with the name in upper case, so the case typed in the edit does not
    // matter.
    b.SetKeyAnmeldename(anmeldename.trimmed().toUpper());
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? b.fID : -1;
}

// The proposed days. With 365 days for master data and 90 for the database, a master-data table
// gets 365 and another table 90; with 0 for master data both get 90. Without the client's settings
// the result is 0.
int32_t TageVorgabe(bool stammdaten)
{
    if (!mandantSystemeinstellung)
        return 0;
    // A master-data table chosen while the master-data monitoring is off keeps the database's days.
    const int32_t stamm = mandantSystemeinstellung->LAnzTageStammdatenUeberwachung();
    return stammdaten && stamm != 0 ? stamm : mandantSystemeinstellung->LAnzTageDBUeberwachung();
}

int32_t TageVorgabe(const QString& tabelle) { return TageVorgabe(TfmProlatKonfigD::Stammdaten(tabelle)); }

// True when at least one logged record refers to the table row. The ID is compared as well as the
// status, so a row of another table does not count. Loeschen and AlleStammdaten ask this before
// they remove a table row.
bool Protokolliert(int32_t tabelleID)
{
    TBaseDatensatz d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyRTabelle(tabelleID);
    d.GetPB()->Get(5);
    return d.GetPB()->status() == 0 && d.fTabelle_ID == tabelleID;
}

// Removes the field rows of one table row. It opens no transaction of its own; the callers run it
// inside theirs.
void FelderEntfernen(int32_t tabelleID)
{
    TBaseFeldebene f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyRTabelle(tabelleID);
    // Each round searches from the key again instead of moving on from a row that was just
    // removed. The loop ends when nothing is found or the row found belongs to another table.
    for (f.GetPB()->Get(5); f.GetPB()->status() == 0 && f.fTabelle_ID == tabelleID; f.GetPB()->Get(5)) {
        f.GetPB()->Remove();
        f.SetKeyRTabelle(tabelleID);
    }
}

} // namespace

bool TfmProlatKonfigD::Stammdaten(const QString& tableName)
{
    // The comparison is exact, including the case of letters. The set decides both the proposed
    // days and what the bulk selection covers. Adding a name of an existing table therefore makes
    // StammdatenAusgewaehlt false for a user who had all tables selected, until the new one is
    // added too.
    static const std::set<QString> namen {
        "Abteilung", "Adresse", "Adresse_Bank", "Adresse_UIDNR", "Adresse_Verkn", "Adresse_Verkn_Typ", "AG_Ressource",
        "Anrede", "Ansprechpartner", "Arbeitsgang", "Artikel", "Artikel_Etikett", "Artikel_Adresse",
        "Artikel_Kalkulation", "Artikel_Standort", "Artikel_Lieferant", "Artikel_Stueckliste", "Artikel_Stl_Variante",
        "Artikel_Vertreter", "Bank", "Bereich", "Branche", "CRM_Aktivitaet", "Dateityp", "EC_Benutzer", "EC_Promotion",
        "EC_Promotion_Sprache", "Einlagerungseinheit", "Fertigungslinie", "Finanzamt", "Firma", "Gebiet", "Gliederung",
        "Gliederung_Sprache", "Gliederung_Artikel", "Grafikkopf", "Gruppe", "Hausbank", "Hausfinanzamt", "Interessent",
        "Kalkulationsschema", "Kasse", "Kasse_Verkaeufer", "Konto", "KoreZusatzfeld1", "KoreZusatzfeld2", "Kostenart",
        "Kostenstelle", "Kostentraeger", "Kunde", "Lagerort", "Lagerplatz", "Lieferadresse", "Lieferant",
        "Lieferbedingung", "Lohnart", "Mahnart", "Mandant", "Mandantenrecht", "Mengeneinheit", "Mwst_Prozent", "Nation",
        "Packstueckart", "Preiseinheit", "Preisgruppe", "PreisgruppeZuord", "Profitcenter", "Postleitzahl",
        "Preisliste", "Rabattgruppe", "RA_Grund", "Ressource", "Sachkonto", "SBenutzer", "Sprache", "Standort",
        "Strichcode", "Taetigkeit", "TAPINummer", "Tour", "UVA_Detail", "Versandart", "Vertreter", "Waehrung",
        "Warengruppe", "Warengruppe_Sprache", "Wiederkehr_Leistung", "Zahlmittel", "Zahlungsbedingung"};
    return namen.count(tableName) > 0;
}

// Builds the widgets first, then fills the database box and connects the signals last, so that the
// handlers do not run while widgets they use are still missing. At the end the list is loaded and
// the edits start as a new row.
TfmProlatKonfigD::TfmProlatKonfigD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmProlatKonfigD"));
    setWindowTitle(QStringLiteral("DB-Überwachung"));
    auto* haupt = new QVBoxLayout(this);
    lvTabellen = benannt(new QTreeWidget(this), "lvTabellen");
    lvTabellen->setHeaderLabels({QStringLiteral("Benutzer"), QStringLiteral("Datenbank"), QStringLiteral("Tabelle"),
                                 QStringLiteral("Stufe"), QStringLiteral("Tage")});
    lvTabellen->setRootIsDecorated(false);
    haupt->addWidget(lvTabellen);

    auto* form = new QFormLayout;
    edBenutzer = benannt(new QLineEdit(this), "edBenutzer");
    edBenutzer->setMaxLength(15);
    form->addRow(QStringLiteral("Benutzer:"), edBenutzer);
    edDatenbank = benannt(new QComboBox(this), "edDatenbank");
    form->addRow(QStringLiteral("Datenbank:"), edDatenbank);
    edTabelle = benannt(new QComboBox(this), "edTabelle");
    edTabelle->setEditable(true);
    form->addRow(QStringLiteral("Tabelle:"), edTabelle);
    edAnzTage = benannt(new QSpinBox(this), "edAnzTage");
    // A negative count keeps the log without limit; 0 stands for the client's default.
    edAnzTage->setRange(-1, 32767);
    edAnzTage->setSuffix(QStringLiteral(" Tage"));
    form->addRow(QStringLiteral("Überwachung:"), edAnzTage);
    auto* stufen = new QHBoxLayout;
    // The button IDs 0 to 2 are the level numbers that Speichern stores and Zeigen checks again.
    rbStufe = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(kStufen[i], this);
        rb->setObjectName(QStringLiteral("rb") + kStufen[i]);
        rbStufe->addButton(rb, i);
        stufen->addWidget(rb);
    }
    form->addRow(QStringLiteral("Stufe:"), stufen);
    edInfoFormel = benannt(new QLineEdit(this), "edInfoFormel");
    edInfoFormel->setMaxLength(1024);
    auto* formelZeile = new QHBoxLayout;
    formelZeile->addWidget(edInfoFormel, 1);
    sbInfoFormel = benannt(new QToolButton(this), "sbInfoFormel");
    sbInfoFormel->setText(QStringLiteral("..."));
    sbInfoFormel->setToolTip(QStringLiteral("Formel bearbeiten"));
    formelZeile->addWidget(sbInfoFormel);
    form->addRow(QStringLiteral("Info Formel:"), formelZeile);
    // The editor offers the chosen table's record as "MKRecord".
    connect(sbInfoFormel, &QToolButton::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            TDictionary* d = Dictionaries()->GetDictByName(edDatenbank->currentText());
            TTable* t = d ? d->GetTable(edTabelle->currentText()) : nullptr;
            TProlatFormelHlp hlp;
            // With an unknown database or table the class is null; the editor still opens, but has
            // no record class to offer.
            hlp.SetMKRecordClass(t ? t->fRecordClass : nullptr);
            edInfoFormel->setText(hlp.EditFormula(edInfoFormel->text()));
        });
    });
    lvFelder = benannt(new QListWidget(this), "lvFelder");
    form->addRow(QStringLiteral("Felder:"), lvFelder);
    // Vouchers and open items may log a field for one document type only.
    cbBelegart = benannt(new QComboBox(this), "cbBelegart");
    lbBelegart = new QLabel(QStringLiteral("Belegart:"), this);
    form->addRow(lbBelegart, cbBelegart);
    auto* feldZeile = new QHBoxLayout;
    edFeld = benannt(new QComboBox(this), "edFeld");
    nbFeldNeu = benannt(new QPushButton(QStringLiteral("Neu.."), this), "nbNeuFeld");
    nbFeldLoeschen = benannt(new QPushButton(QStringLiteral("&Löschen"), this), "nbLoeschenFeld");
    feldZeile->addWidget(edFeld, 1);
    feldZeile->addWidget(nbFeldNeu);
    feldZeile->addWidget(nbFeldLoeschen);
    form->addRow(QString(), feldZeile);
    haupt->addLayout(form);

    auto* knoepfe = new QHBoxLayout;
    nbNeu = benannt(new QPushButton(QStringLiteral("&Neu"), this), "nbNeu");
    nbSpeichern = benannt(new QPushButton(QStringLiteral("&Speichern"), this), "nbSpeichern");
    nbLoeschen = benannt(new QPushButton(QStringLiteral("L&öschen"), this), "nbLoeschen");
    nbKopieren = benannt(new QPushButton(QStringLiteral("&Kopieren..."), this), "nbKopieren");
    nbAlleStammdaten = benannt(new QPushButton(QStringLiteral("Alle Stammdaten auswählen"), this), "nbAlleStammdaten");
    auto* schliessen = benannt(new QPushButton(QStringLiteral("S&chließen"), this), "nbSchliessen");
    for (QPushButton* b : {nbNeu, nbSpeichern, nbLoeschen, nbKopieren, nbAlleStammdaten, schliessen})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);

    for (int i = 0; i < Dictionaries()->GetDictCount(); ++i) {
        // A name occurring in more than one dictionary is entered once, since the dictionary is
        // looked up by name later.
        const QString name = Dictionaries()->GetDictionary(i)->fName;
        // The change log itself is never monitored.
        if (name.compare(DProlat::DictName, Qt::CaseInsensitive) != 0 && edDatenbank->findText(name) < 0)
            edDatenbank->addItem(name);
    }

    // The signal also comes with a null item when the list loses its current row; the edits then
    // stay as they are.
    connect(lvTabellen, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            Zeigen(item->data(0, Qt::UserRole).toInt());
    });
    connect(edDatenbank, &QComboBox::currentTextChanged, this, [this] { DatenbankGewaehlt(); });
    connect(edTabelle, &QComboBox::currentTextChanged, this, [this] { TabelleGewaehlt(); });
    // This signal comes from clicks, not from setChecked, which is why Zeigen and NeuAnfangen call
    // StufeGewaehlt themselves.
    connect(rbStufe, &QButtonGroup::idClicked, this, [this] { StufeGewaehlt(); });
    connect(nbFeldNeu, &QPushButton::clicked, this, [this] {
        const QString f = edFeld->currentText();
        // Entry 0 of the box stands for all document types and is kept as an empty text. The test
        // is for isHidden, which tells whether the box was hidden itself, regardless of whether
        // the dialog is on screen.
        const QString art = !cbBelegart->isHidden() && cbBelegart->currentIndex() > 0 ? cbBelegart->currentText() : QString();
        if (f.isEmpty())
            return;
        // A field may be listed once per document type: the same field for all types and for one
        // type are two entries, a second one with the same type is ignored.
        for (int i = 0; i < lvFelder->count(); ++i)
            if (lvFelder->item(i)->data(Qt::UserRole).toString().compare(f, Qt::CaseInsensitive) == 0
                && lvFelder->item(i)->data(Qt::UserRole + 1).toString() == art)
                return;
        FeldEintragen(f, art);
    });
    // Deleting the item also takes it out of the list, and without a current item the delete does
    // nothing. The stored rows change only with Speichern.
    connect(nbFeldLoeschen, &QPushButton::clicked, this, [this] { delete lvFelder->currentItem(); });
    connect(nbNeu, &QPushButton::clicked, this, [this] { NeuAnfangen(); });
    connect(nbSpeichern, &QPushButton::clicked, this, [this] { Speichern(); });
    connect(nbLoeschen, &QPushButton::clicked, this, [this] { Loeschen(); });
    connect(nbKopieren, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { KopierenDialog(); }); });
    connect(nbAlleStammdaten, &QPushButton::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            // A negative ID means an unknown name that was already reported. Otherwise the button
            // works as a switch: it selects while a table is missing and resets once all are
            // there.
            const int32_t benutzer = StammdatenBenutzer();
            if (benutzer >= 0)
                AlleStammdaten(benutzer, !StammdatenAusgewaehlt(benutzer));
        });
    });
    // Looks the user up when the edit is left or confirmed, not at each letter.
    connect(edBenutzer, &QLineEdit::editingFinished, this, [this] { StammdatenKnopf(); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);

    ListeLaden();
    NeuAnfangen();
}

// The user the bulk selection works for: the name typed in comes first, then the user of the
// stored row on display, and 0 if there is neither. An unknown name is reported and gives -1.
int32_t TfmProlatKonfigD::StammdatenBenutzer()
{
    if (!edBenutzer->text().trimmed().isEmpty()) {
        const int32_t b = BenutzerID(edBenutzer->text());
        if (b < 0)
            Melden(QStringLiteral("Der Benutzer %1 existiert nicht!").arg(edBenutzer->text().trimmed()));
        return b;
    }
    if (fID) {
        TBaseTabelle t;
        t.GetPB()->SetStatusFilter({4});
        t.SetKeyID(fID);
        t.GetPB()->Curr();
        if (t.GetPB()->status() == 0)
            return t.fBenutzer_ID;
    }
    return 0;
}

// Brings the button texts and states in line with the user in the edit. It runs without a message
// for an unknown name, where the button keeps offering the selection.
void TfmProlatKonfigD::StammdatenKnopf()
{
    const int32_t b = edBenutzer->text().trimmed().isEmpty() ? 0 : BenutzerID(edBenutzer->text());
    nbAlleStammdaten->setText(b >= 0 && StammdatenAusgewaehlt(b) ? QStringLiteral("Stammdaten zurücksetzen")
                                                                  : QStringLiteral("Alle Stammdaten auswählen"));
    // Copying reads its model from the database, so it needs a stored row.
    nbKopieren->setEnabled(fID != 0);
}

namespace {

// The database row of a user, created when asked and missing.
bool DatenbankZeile(TBaseDatenbank& db, int32_t benutzerID, const QString& name, bool anlegen)
{
    db.GetPB()->SetStatusFilter({4});
    db.SetKeyBenutzer(benutzerID, name);
    db.GetPB()->Curr();
    if (db.GetPB()->status() == 0)
        return true;
    if (!anlegen)
        return false;
    // The failed read may have left values in the record, so it starts empty. After the insert the
    // callers use its ID for the table rows.
    db.Init();
    db.SName(name);
    db.fBenutzer_ID = benutzerID;
    db.GetPB()->Insert();
    return true;
}

// Finds the table row under a database row; the key takes the name and the ID of that row, so db
// must have been read or inserted before. On false the content of t is not meant to be used.
bool TabellenZeile(TBaseTabelle& t, const QString& tabelle, const TBaseDatenbank& db)
{
    t.GetPB()->SetStatusFilter({4});
    t.SetKeyName(tabelle, db.LName(), db.fID);
    t.GetPB()->Curr();
    return t.GetPB()->status() == 0;
}

// The master-data tables of the client database, in the dictionary's order.
QStringList StammdatenTabellen()
{
    QStringList namen;
    // Tables that return a dictionary of their own are left out, the same choice as in
    // DatenbankGewaehlt. If the database is not open, the list is empty.
    if (TDictionary* d = Dictionaries()->GetDictByName(QStringLiteral("Mandant")))
        for (int i = 0; i < d->GetTableCount(); ++i)
            if (!d->GetTableI(i)->GetDictionary() && TfmProlatKonfigD::Stammdaten(d->GetTableI(i)->fName))
                namen << d->GetTableI(i)->fName;
    return namen;
}

} // namespace

// Asks only whether the rows exist, not at which level or for how many days. The first missing
// table settles the answer; with an empty table list an existing database row is enough for true.
bool TfmProlatKonfigD::StammdatenAusgewaehlt(int32_t benutzerID)
{
    TBaseDatenbank db;
    if (!DatenbankZeile(db, benutzerID, QStringLiteral("Mandant"), false))
        return false;
    TBaseTabelle t;
    for (const QString& name : StammdatenTabellen())
        if (!TabellenZeile(t, name, db))
            return false;
    return true;
}

// Selecting adds the missing tables and leaves existing rows untouched. Resetting removes just the
// rows that still look as the selection creates them: level dsDaten and the default days. With a
// default of 365, a row of 365 days goes and one set to 90 stays, as does a row made under an
// earlier default.
void TfmProlatKonfigD::AlleStammdaten(int32_t benutzerID, bool auswaehlen)
{
    const int32_t tage = TageVorgabe(true);
    int behalten = 0;
    BeginTransaction();
    try {
        TBaseDatenbank db;
        // Only selecting may create the database row; when resetting, a missing one means there is
        // nothing to remove.
        if (DatenbankZeile(db, benutzerID, QStringLiteral("Mandant"), auswaehlen)) {
            TBaseTabelle t;
            for (const QString& name : StammdatenTabellen()) {
                const bool da = TabellenZeile(t, name, db);
                if (auswaehlen && !da) {
                    t.Init();
                    t.fDatenbank_ID = db.fID;
                    // User and database name are repeated in the table row, so they are taken from
                    // the database row and can't differ from it.
                    t.fBenutzer_ID = db.fBenutzer_ID;
                    t.SDatenbankname(db.LName());
                    t.SName(name);
                    t.SStufe_Nr(dsDaten);
                    t.fAnzTageUeberwachung = int16_t(tage);
                    t.GetPB()->Insert();
                } else if (!auswaehlen && da && t.LStufe_Nr() == dsDaten && t.fAnzTageUeberwachung == tage) {
                    // Only the retention removes a log: a row with logged changes stays.
                    if (Protokolliert(t.fID)) {
                        ++behalten;
                        continue;
                    }
                    // The field rows go first, while the ID they refer to still belongs to a row.
                    FelderEntfernen(t.fID);
                    t.GetPB()->Remove();
                }
            }
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // List and button text are read again after the transaction, from what was really stored; the
    // row being edited is selected again if it is still there.
    ListeLaden(fID);
    StammdatenKnopf();
    // The message waits until the transaction has ended, so that no open message box holds it.
    if (behalten > 0)
        UiServices().MessageDlg(QStringLiteral("%1 Stammdatentabellen mit protokollierten Änderungen bleiben überwacht, bis "
                                               "die Bereinigung ihre Änderungen nach der Aufbewahrungsdauer entfernt hat.")
                                    .arg(behalten),
                                mtInformation, MsgBtn(mbOK), 0);
}

// Copies a stored table row with its field rows to another user; 0 as user makes the copy one
// without a user. Returns the new ID, or 0 if the model is gone, its database is not open or the
// user already has the table.
int32_t TfmProlatKonfigD::Kopieren(int32_t vorbildID, int32_t benutzerID)
{
    TBaseTabelle vorbild;
    vorbild.GetPB()->SetStatusFilter({4});
    vorbild.SetKeyID(vorbildID);
    vorbild.GetPB()->Curr();
    if (vorbild.GetPB()->status() != 0)
        return 0;
    if (!Dictionaries()->GetDictByName(vorbild.LDatenbankname().trimmed())) {
        Melden(QStringLiteral("Die Datenbank %1 ist nicht geöffnet.").arg(vorbild.LDatenbankname().trimmed()));
        return 0;
    }
    int32_t neu = 0;
    BeginTransaction();
    try {
        TBaseDatenbank db;
        // Creates the user's database row if it is missing, which is why this already belongs
        // inside the transaction.
        DatenbankZeile(db, benutzerID, vorbild.LDatenbankname().trimmed(), true);
        TBaseTabelle t;
        // The abort also takes back a database row created just before, so a refused copy leaves
        // nothing behind. It comes before the message, which waits for the user.
        if (TabellenZeile(t, vorbild.LName(), db)) {
            AbortTransaction();
            Melden(QStringLiteral("Die Tabelle %1 ist für diesen Benutzer bereits konfiguriert.").arg(vorbild.LName().trimmed()));
            return 0;
        }
        t.Init();
        t.CopyDataFrom(&vorbild);
        // The copy brings the model's ID and owner with it. Both are replaced before the insert;
        // level, days and formula stay as in the model.
        t.fID = 0;
        t.fDatenbank_ID = db.fID;
        t.fBenutzer_ID = db.fBenutzer_ID;
        t.SDatenbankname(db.LName());
        t.GetPB()->Insert();
        neu = t.fID;
        TBaseFeldebene f;
        f.GetPB()->SetStatusFilter({4, 9});
        // The field rows are collected first and written afterwards, because the same record
        // object is used for reading and inserting, and inserting in between would disturb the
        // walk through the model's rows.
        std::vector<std::pair<QString, QString>> felder;
        f.SetKeyTabelle(vorbildID, QString(), QString());
        for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fTabelle_ID == vorbildID; f.GetPB()->Next())
            felder.emplace_back(f.LBelegart(), f.LFeldname());
        for (const auto& [belegart, name] : felder) {
            f.Init();
            f.fTabelle_ID = neu;
            f.SBelegart(belegart);
            f.SFeldname(name);
            f.GetPB()->Insert();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // The copy becomes the row being edited, so the next Speichern changes the copy and not the
    // model.
    ListeLaden(neu);
    Zeigen(neu);
    return neu;
}

void TfmProlatKonfigD::KopierenDialog()
{
    if (!fID)
        return;
    QDialog d(this);
    d.setObjectName(QStringLiteral("fmProlatKonfigKopieD"));
    d.setWindowTitle(QStringLiteral("DB-Überwachung"));
    auto* form = new QFormLayout(&d);
    auto* benutzer = benannt(new QComboBox(&d), "edBenutzer");
    benutzer->setEditable(true);
    // The empty entry leads to user 0 in BenutzerID.
    benutzer->addItem(QString());
    TSBenutzer b;
    b.GetPB()->SetStatusFilter({9});
    // The box is editable, so a name can also be typed; that is why the handler below still checks
    // it.
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        benutzer->addItem(b.LAnmeldename().trimmed());
    form->addRow(QStringLiteral("Benutzer:"), benutzer);
    auto* ok = benannt(new QPushButton(QStringLiteral("&OK"), &d), "nbOk");
    auto* abbrechen = benannt(new QPushButton(QStringLiteral("&Abbrechen"), &d), "nbCancel");
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(ok);
    zeile->addWidget(abbrechen);
    form->addRow(zeile);
    // Capturing by reference works because exec returns only after the dialog is closed, so the
    // local widgets outlive the handler's calls.
    connect(ok, &QPushButton::clicked, &d, [&] {
        const int32_t id = BenutzerID(benutzer->currentText());
        if (id < 0) {
            Melden(QStringLiteral("Der Benutzer %1 existiert nicht!").arg(benutzer->currentText().trimmed()));
            return;
        }
        // With 0 nothing was copied and the dialog stays open, so that another user can be chosen.
        if (Kopieren(fID, id))
            d.accept();
    });
    connect(abbrechen, &QPushButton::clicked, &d, &QDialog::reject);
    d.exec();
}

void TfmProlatKonfigD::Melden(const QString& text) { UiServices().MessageDlg(text, mtError, MsgBtn(mbOK), 0); }

// Rebuilds the list and selects the row with the given ID.
void TfmProlatKonfigD::ListeLaden(int32_t waehlen)
{
    // Clearing and selecting would otherwise trigger Zeigen and overwrite the edits; callers that
    // want the row shown call Zeigen themselves.
    const QSignalBlocker sperre(lvTabellen);
    lvTabellen->clear();
    TBaseTabelle t;
    t.GetPB()->SetStatusFilter({4, 9});
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next()) {
        // The level is limited to 0 to 2 before it is used as an index, so an odd stored number
        // shows the nearest level instead of reading past the texts.
        auto* item = new QTreeWidgetItem(lvTabellen,
                                         {Anmeldename(t.fBenutzer_ID), t.LDatenbankname().trimmed(), t.LName().trimmed(),
                                          kStufen[std::clamp(int(t.LStufe_Nr()), 0, 2)],
                                          QString::number(t.fAnzTageUeberwachung)});
        // The ID travels with the item, and the handler of the list takes it from there.
        item->setData(0, Qt::UserRole, t.fID);
        if (t.fID == waehlen)
            lvTabellen->setCurrentItem(item);
    }
}

// Empties the edits for a new row; with fID at 0 Speichern inserts instead of updating.
void TfmProlatKonfigD::NeuAnfangen()
{
    fID = 0;
    edBenutzer->clear();
    // findText gives -1 if that database is not open; the first one is taken then.
    edDatenbank->setCurrentIndex(std::max(0, edDatenbank->findText(QStringLiteral("Mandant"))));
    // Called directly, because setting the index sends no signal when it was the current one
    // already.
    DatenbankGewaehlt();
    edTabelle->setCurrentText(QString());
    // Comes after the table is cleared, since choosing a table writes its own default into the
    // box.
    edAnzTage->setValue(mandantSystemeinstellung ? mandantSystemeinstellung->LAnzTageDBUeberwachung() : 0);
    rbStufe->button(0)->setChecked(true);
    edInfoFormel->clear();
    lvFelder->clear();
    StufeGewaehlt();
    nbLoeschen->setEnabled(false);
    StammdatenKnopf();
}

// Loads a stored row into the edits. If it can't be read, edits and fID stay as they were.
void TfmProlatKonfigD::Zeigen(int32_t id)
{
    TBaseTabelle t;
    t.GetPB()->SetStatusFilter({4});
    t.SetKeyID(id);
    t.GetPB()->Curr();
    if (t.GetPB()->status() != 0)
        return;
    fID = id;
    edBenutzer->setText(Anmeldename(t.fBenutzer_ID));
    edDatenbank->setCurrentText(t.LDatenbankname().trimmed());
    DatenbankGewaehlt();
    {
        // The stored days stay as they are; only a new choice of table proposes the default.
        const QSignalBlocker sperre(edTabelle);
        edTabelle->setCurrentText(t.LName().trimmed());
    }
    // The signal was held back above, so the fields and document types of the table are loaded by
    // this call.
    TabelleGewaehlt();
    // Has to follow TabelleGewaehlt, which has just put the default days into the box; the stored
    // number replaces them.
    edAnzTage->setValue(t.fAnzTageUeberwachung);
    rbStufe->button(std::clamp(int(t.LStufe_Nr()), 0, 2))->setChecked(true);
    edInfoFormel->setText(t.LInfoFormel().trimmed());
    // The list is cleared before the stored fields are entered, because FeldEintragen only
    // appends.
    lvFelder->clear();
    TBaseFeldebene f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyTabelle(id, QString(), QString());
    for (f.GetPB()->Get(8); f.GetPB()->status() == 0 && f.fTabelle_ID == id; f.GetPB()->Next())
        FeldEintragen(f.LFeldname().trimmed(), f.LBelegart().trimmed());
    StufeGewaehlt();
    nbLoeschen->setEnabled(true);
    StammdatenKnopf();
}

// Fills the table box for the chosen database in alphabetical order. The text in the box is kept
// across the refill, even if the new database has no such table; Speichern checks it later.
void TfmProlatKonfigD::DatenbankGewaehlt()
{
    const QString tabelle = edTabelle->currentText();
    // Without the block, clearing and refilling would run TabelleGewaehlt and change the days.
    const QSignalBlocker sperre(edTabelle);
    edTabelle->clear();
    if (TDictionary* d = Dictionaries()->GetDictByName(edDatenbank->currentText())) {
        QStringList namen;
        for (int i = 0; i < d->GetTableCount(); ++i)
            if (!d->GetTableI(i)->GetDictionary())
                namen << d->GetTableI(i)->fName;
        namen.sort(Qt::CaseInsensitive);
        edTabelle->addItems(namen);
    }
    edTabelle->setCurrentText(tabelle);
}

// Runs at each change of the text, also while a name is being typed. A name that matches no table
// leaves the field box empty and the days untouched.
void TfmProlatKonfigD::TabelleGewaehlt()
{
    edFeld->clear();
    TDictionary* d = Dictionaries()->GetDictByName(edDatenbank->currentText());
    TTable* t = d ? d->GetTable(edTabelle->currentText()) : nullptr;
    if (t) {
        for (TField* f : t->fFields)
            edFeld->addItem(f->fName);
        if (!signalsBlocked())
            edAnzTage->setValue(TageVorgabe(t->fName));
    }
    cbBelegart->clear();
    const bool beleg = TProlatRecorder::IstBeleg(t);
    if (beleg) {
        // Has to be the first entry: the button for a new field treats index 0 as no restriction.
        cbBelegart->addItem(QStringLiteral("Alle"));
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({9});
        b.GetPB()->SetKeyNo(1);
        // Equal designations are entered once, as the field rows store the text and not the ID of
        // the document type.
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (cbBelegart->findText(b.LBezeichnung().trimmed()) < 0)
                cbBelegart->addItem(b.LBezeichnung().trimmed());
    }
    cbBelegart->setVisible(beleg);
    lbBelegart->setVisible(beleg);
}

// The text is for display, as in "Feld (Belegart)"; field and document type are kept apart in the
// item's data. The duplicate check and Speichern read the data, so the display can change without
// touching what is stored.
void TfmProlatKonfigD::FeldEintragen(const QString& feld, const QString& belegart)
{
    auto* item = new QListWidgetItem(belegart.isEmpty() ? feld : QStringLiteral("%1 (%2)").arg(feld, belegart), lvFelder);
    item->setData(Qt::UserRole, feld);
    item->setData(Qt::UserRole + 1, belegart);
}

// The field controls work at the field level only. The list keeps its entries when another level
// is clicked, so going back before saving brings them into use again.
void TfmProlatKonfigD::StufeGewaehlt()
{
    const bool felder = rbStufe->checkedId() == 2;
    for (QWidget* w : std::initializer_list<QWidget*> {lvFelder, edFeld, nbFeldNeu, nbFeldLoeschen, cbBelegart})
        w->setEnabled(felder);
}

// Checks all entries before the transaction starts, and a failed check reports, puts the focus on
// the edit concerned and returns false with nothing written. Exceptions from the database are
// passed on after the abort.
bool TfmProlatKonfigD::Speichern()
{
    TDictionary* d = Dictionaries()->GetDictByName(edDatenbank->currentText());
    if (!d || d->fName.compare(DProlat::DictName, Qt::CaseInsensitive) == 0) {
        Melden(QStringLiteral("Es muss eine Datenbank ausgewählt werden!"));
        edDatenbank->setFocus();
        return false;
    }
    TTable* table = d->GetTable(edTabelle->currentText().trimmed());
    if (!table) {
        Melden(QStringLiteral("Es muss eine Tabelle ausgewählt werden!"));
        edTabelle->setFocus();
        return false;
    }
    // 0 is valid here: an empty edit stands for a row without a user.
    const int32_t benutzer = BenutzerID(edBenutzer->text());
    if (benutzer < 0) {
        Melden(QStringLiteral("Der Benutzer %1 existiert nicht!").arg(edBenutzer->text().trimmed()));
        edBenutzer->setFocus();
        return false;
    }
    // 0 days would remove the whole log at every cleanup: it stands for the client's default.
    int tage = edAnzTage->value();
    if (tage == 0)
        tage = TageVorgabe(table->fName);
    // checkedId is -1 with no button checked; the lowest level is used then.
    const int stufe = std::max(0, rbStufe->checkedId());
    // Two lists of the same length: position i of both describes one entry of the field list.
    QStringList felder;
    QStringList belegarten;
    for (int i = 0; i < lvFelder->count(); ++i) {
        felder << lvFelder->item(i)->data(Qt::UserRole).toString();
        belegarten << lvFelder->item(i)->data(Qt::UserRole + 1).toString();
    }

    BeginTransaction();
    try {
        TBaseDatenbank db;
        db.GetPB()->SetStatusFilter({4});
        db.SetKeyBenutzer(benutzer, d->fName);
        db.GetPB()->Curr();
        // A new combination of user and database gets its database row here, inside the
        // transaction, so that a failure later takes it back too.
        if (db.GetPB()->status() != 0) {
            db.Init();
            db.SName(d->fName);
            db.fBenutzer_ID = benutzer;
            db.GetPB()->Insert();
        }
        TBaseTabelle t;
        // An existing row is read before it is changed, so that values the dialog does not offer
        // are kept in the update.
        if (fID) {
            t.SetKeyID(fID);
            t.GetPB()->Curr();
        } else
            t.Init();
        // Taken from the database row in both cases, so changing the user or the database in the
        // edits moves an existing row under another database row.
        t.fDatenbank_ID = db.fID;
        t.fBenutzer_ID = db.fBenutzer_ID;
        t.SDatenbankname(db.LName());
        t.SName(table->fName);
        t.SStufe_Nr(TDBProtStufe(stufe));
        t.fAnzTageUeberwachung = int16_t(tage);
        t.SInfoFormel(edInfoFormel->text().trimmed());
        if (fID)
            t.GetPB()->Update();
        else
            t.GetPB()->Insert();
        // The field rows are written anew with the row; outside the field level there are none.
        FelderEntfernen(t.fID);
        // Entries whose field the table does not have are passed over. That happens when the list
        // was filled for one table and another was chosen afterwards.
        if (stufe == dsFelder)
            for (qsizetype i = 0; i < felder.size(); ++i)
                if (table->GetFieldByUpcaseName(felder[i].toUpper())) {
                    TBaseFeldebene f;
                    f.Init();
                    f.fTabelle_ID = t.fID;
                    // A document type only where the table has document types.
                    f.SBelegart(TProlatRecorder::IstBeleg(table) ? belegarten[i] : QString());
                    f.SFeldname(felder[i]);
                    f.GetPB()->Insert();
                }
        fID = t.fID;
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    ListeLaden(fID);
    // Loads the row again, so the edits show what was stored, such as the default in place of 0
    // days and the list without the fields passed over.
    Zeigen(fID);
    return true;
}

// Returns false when no stored row is being edited or when the row has to stay, and true after the
// removal.
bool TfmProlatKonfigD::Loeschen()
{
    if (!fID)
        return false;
    // The log of a table goes only with its retention: a row with logged changes stays.
    if (Protokolliert(fID)) {
        Melden(QStringLiteral("Für diese Tabelle sind Änderungen protokolliert. Die Konfiguration bleibt erhalten, "
                              "bis die Bereinigung die protokollierten Änderungen nach ihrer Aufbewahrungsdauer "
                              "entfernt hat."));
        return false;
    }
    BeginTransaction();
    try {
        TBaseTabelle t;
        t.GetPB()->SetStatusFilter({4});
        t.SetKeyID(fID);
        t.GetPB()->Curr();
        // A row that is already gone counts as deleted: nothing is removed, and the list is
        // refreshed as usual.
        if (t.GetPB()->status() == 0)
            t.GetPB()->Remove();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    ListeLaden();
    // Sets fID back to 0, so that a following Speichern does not look for the removed row.
    NeuAnfangen();
    return true;
}
