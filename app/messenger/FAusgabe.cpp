/*
 * Edits one output setting, which says on which medium, with which form and with which printer,
 * mail or file options something goes out. SetFormAusgabe copies a record into the frame's own
 * fDaten, Refresh brings fDaten to the screen and Restore reads the screen back into fDaten, so
 * they are called in this order. The ids of medium and form are the exception: they go into fDaten
 * as soon as they are typed or picked. zustaende works out from fDaten and the radio buttons what
 * can be seen and changed, and has to run again after each change to either. The detail form at
 * the end puts the frame into a dialog with OK and Cancel.
 */
#include "app/messenger/FAusgabe.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FehlenderTreiber.h"
#include "app/messenger/FAusgabemedium.h"
#include "app/messenger/FormularFormel.h"
#include "app/messenger/MassMessenger.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/forms/DivDruckerMgr.h"
#include "app/printing/forms/FFormular.h"
#include "app/services/DialogKnoepfe.h"

#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Compared with fListen_ID in zustaende; these two lists have options of their own that stay
// hidden for others.
constexpr int16_t kMahnung = 111;
constexpr int16_t kRechnung = 121;

// Hands back the same pointer with its own type, so that a widget can be created, named and
// assigned in one expression.
template <class W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A grey value is shown as unchecked where grey is not allowed. It has to be replaced and not just
// disallowed, because Qt turns a check box tristate by itself once it is set to PartiallyChecked.
// Reading such a box back then gives tsUnchecked and not tsGrayed.
void dreiZustaendeZeigen(QCheckBox* cb, int8_t wert, bool grauErlaubt)
{
    cb->setTristate(grauErlaubt);
    const int8_t w = !grauErlaubt && wert == tsGrayed ? int8_t(tsUnchecked) : wert;
    cb->setCheckState(w == tsChecked ? Qt::Checked : w == tsGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// The counterpart of dreiZustaendeZeigen; grey comes back only from a box that was allowed to show
// it.
int8_t dreiZustaendeLesen(const QCheckBox* cb)
{
    switch (cb->checkState()) {
    case Qt::Checked: return tsChecked;
    case Qt::PartiallyChecked: return tsGrayed;
    default: return tsUnchecked;
    }
}

} // namespace

// Gives an empty text when there is no medium with this id. With mitCode the code stands in front,
// separated by a space.
QString AusgabemediumText(int32_t id, bool mitCode)
{
    TBaseAusgabemedium m;
    if (!LiesID(m, id))
        return QString();
    return mitCode ? QStringLiteral("%1 %2").arg(m.fCode).arg(m.LBezeichnung()) : m.LBezeichnung();
}

// Builds the widgets and their connections only; the values come with Refresh. fDaten is set up
// first, so that handlers find a valid record even before SetFormAusgabe.
TfrmAusgabe::TfrmAusgabe(QWidget* parent) : QWidget(parent), fDaten(std::make_unique<TAusgabe>())
{
    setObjectName(QStringLiteral("frmAusgabe"));
    fDaten->Init();
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    // A code field with the name of what it names beside it; leaving it changed takes the code.
    const auto nachschlag = [this, kopf](QLineEdit*& e, QLabel*& l, const char* name, const char* label, const QString& caption,
                                         void (TfrmAusgabe::*getippt)()) {
        e = benannt(new QLineEdit(this), name);
        e->setMaxLength(11);
        // The upper limit is the largest int32_t, so whatever the validator accepts fits the code
        // and toInt cannot overflow.
        e->setValidator(new QIntValidator(0, 2147483647, e));
        l = benannt(new QLabel(this), label);
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(e);
        zeile->addWidget(l, 1);
        kopf->addRow(caption, zeile);
        // The pointer is captured by value: e is a parameter of the lambda around it, while the
        // connection lives on after that has returned.
        connect(e, &QLineEdit::editingFinished, this, [this, e, getippt] {
            // Only typing sets this flag and setText clears it, so merely passing through the
            // field does not look the code up again.
            if (!e->isModified())
                return;
            // Cleared before the handler runs: a message about an unknown code takes the focus
            // away, which can end the editing a second time.
            e->setModified(false);
            // The handlers throw EValidationViolation for an unknown code; Guard stands between
            // them and Qt's signal code, through which an exception must not pass.
            Application().Guard(this, [this, getippt] { (this->*getippt)(); });
        });
    };
    nachschlag(edAusgabemedium, lbAusgabemedium, "edAusgabemedium", "lbAusgabemedium", QStringLiteral("Ausgabemedium:"),
               &TfrmAusgabe::mediumGetippt);
    StammAuswahlTaste(edAusgabemedium, [this] { mediumWaehlen(); });
    edBezeichnung = benannt(new QLineEdit(this), "edBezeichnung");
    // Shown by Refresh but not read back by Restore.
    edBezeichnung->setReadOnly(true);
    edBezeichnung->setMaxLength(100);
    kopf->addRow(QStringLiteral("Bezeichnung:"), edBezeichnung);
    nachschlag(edFormular, lbFormular, "edFormular", "lbFormular", QStringLiteral("&Formular:"), &TfrmAusgabe::formularGetippt);
    StammAuswahlTaste(edFormular, [this] { formularWaehlen(); });
    edFormularFormel = benannt(new QLineEdit(this), "edFormularFormel");
    // Changed only through the formula editor behind the button; Restore takes the formula from
    // this field.
    edFormularFormel->setReadOnly(true);
    nbFormularFormel = benannt(new QPushButton(QStringLiteral("..."), this), "nbFormularFormel");
    connect(nbFormularFormel, &QPushButton::clicked, this, [this] { formelBearbeiten(); });
    auto* formel = new QHBoxLayout;
    formel->addWidget(edFormularFormel, 1);
    formel->addWidget(nbFormularFormel);
    kopf->addRow(QStringLiteral("&Formular-Formel:"), formel);
    layout->addLayout(kopf);

    auto* medien = new QHBoxLayout;
    rbDrucker = benannt(new QRadioButton(QStringLiteral("&Drucker"), this), "rbDrucker");
    rbFax = benannt(new QRadioButton(QStringLiteral("&Fax"), this), "rbFax");
    rbEMail = benannt(new QRadioButton(QStringLiteral("&E-Mail"), this), "rbEMail");
    rbDatei = benannt(new QRadioButton(QStringLiteral("D&atei"), this), "rbDatei");
    for (QRadioButton* r : {rbDrucker, rbFax, rbEMail, rbDatei}) {
        medien->addWidget(r);
        // A switch fires toggled twice, once for the button going off and once for the one going
        // on; only the latter counts. While Refresh fills the fields, fLaedt holds the update
        // back.
        connect(r, &QRadioButton::toggled, this, [this](bool an) {
            if (an && !fLaedt)
                zustaende();
        });
    }
    layout->addLayout(medien);

    pnDrucker = benannt(new QWidget(this), "pnDrucker");
    auto* drucker = new QGridLayout(pnDrucker);
    drucker->setContentsMargins(0, 0, 0, 0);
    // The next free row of the grid. feld moves it on after placing its field, so a button that
    // belongs beside that field goes into row z - 1.
    int z = 0;
    auto feld = [&](const QString& text, QLineEdit* e, QLabel** label = nullptr) {
        auto* l = new QLabel(text, pnDrucker);
        l->setBuddy(e);
        drucker->addWidget(l, z, 0);
        drucker->addWidget(e, z, 1);
        ++z;
        // The label is handed out only for the fields that zustaende hides, so that it can
        // disappear together with its field.
        if (label)
            *label = l;
    };
    edDrucker = benannt(new TMkSpeedEdit(pnDrucker), "edDrucker");
    edDrucker->setMaxLength(254);
    feld(QStringLiteral("Drucker:"), edDrucker);
    nbDruckerLoeschen = FehlenderTreiberKnopf(pnDrucker, QStringLiteral("nbDruckerLoeschen"));
    drucker->addWidget(nbDruckerLoeschen, z - 1, 2);
    edSchacht1 = benannt(new TMkSpeedEdit(pnDrucker), "edSchacht1");
    feld(QStringLiteral("Schacht 1. Seite:"), edSchacht1);
    edSchachtFolge = benannt(new TMkSpeedEdit(pnDrucker), "edSchachtFolge");
    feld(QStringLiteral("Schacht Folgeseite:"), edSchachtFolge);
    for (TMkSpeedEdit* e : {edSchacht1, edSchachtFolge})
        e->setMaxLength(100);
    // Ties the printer, its two trays and the delete button together as one group; Refresh has
    // each group set itself up again once the names are in the fields.
    Fddm = std::make_unique<TDivDruckerMgrList>();
    TDivDruckerMgr* ddm = Fddm->Add(std::make_unique<TDivDruckerMgr>());
    ddm->Gruppe = 1;
    ddm->Binden(edDrucker, edSchacht1, edSchachtFolge, nbDruckerLoeschen);
    cbEinzelnAusgeben = benannt(new QCheckBox(QStringLiteral("Separater Druckjob pro Empfänger"), pnDrucker), "cbEinzelnAusgeben");
    drucker->addWidget(cbEinzelnAusgeben, z++, 0, 1, 2);
    cbSMTP = benannt(new QCheckBox(QStringLiteral("SMTP"), pnDrucker), "cbSMTP");
    cbSMTP->setEnabled(false);
    // clicked and not toggled, so that the setChecked in Refresh does not bring up the message
    // about missing SMTP settings.
    connect(cbSMTP, &QCheckBox::clicked, this, [this] { smtpGeklickt(); });
    drucker->addWidget(cbSMTP, z++, 0, 1, 2);
    edSMTPName = benannt(new QLineEdit(pnDrucker), "edSMTPName");
    edSMTPEMail = benannt(new QLineEdit(pnDrucker), "edSMTPEMail");
    edSMTPBCC = benannt(new QLineEdit(pnDrucker), "edSMTPBCC");
    for (QLineEdit* e : {edSMTPName, edSMTPEMail, edSMTPBCC})
        e->setMaxLength(100);
    feld(QStringLiteral("SMTP Absender Name:"), edSMTPName, &lbSMTPName);
    feld(QStringLiteral("SMTP Absender E-Mail Adresse:"), edSMTPEMail, &lbSMTPEMail);
    feld(QStringLiteral("SMTP BCC E-Mail Adresse:"), edSMTPBCC, &lbSMTPBCC);
    edDateiname = benannt(new QLineEdit(pnDrucker), "edDateiname");
    edDateiname->setMaxLength(254);
    // Leaving the name empty brings the mass messenger's default back.
    connect(edDateiname, &QLineEdit::editingFinished, this, [this] {
        // A name of blanks counts as empty. The default depends on the format chosen at that
        // moment.
        if (edDateiname->text().trimmed().isEmpty())
            edDateiname->setText(standardDateiname());
    });
    feld(QStringLiteral("Dateiname:"), edDateiname, &lbDateiname);
    nbDateiname = benannt(new QPushButton(QStringLiteral("..."), pnDrucker), "nbDateiname");
    drucker->addWidget(nbDateiname, z - 1, 2);
    connect(nbDateiname, &QPushButton::clicked, this, [this] { ordnerWaehlen(); });
    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel(QStringLiteral("Format:"), pnDrucker));
    // Qt makes radio buttons with the same parent exclude each other. These two belong to
    // pnDrucker and the four media buttons to the frame, so choosing a format does not clear the
    // medium.
    rbText = benannt(new QRadioButton(QStringLiteral("Text"), pnDrucker), "rbText");
    rbPDF = benannt(new QRadioButton(QStringLiteral("PDF"), pnDrucker), "rbPDF");
    format->addWidget(rbText);
    format->addWidget(rbPDF);
    drucker->addLayout(format, z++, 0, 1, 2);
    auto* pdf = new QHBoxLayout;
    lbPDFVerschl = new QLabel(QStringLiteral("PDF verschl.:"), pnDrucker);
    cbAlle = benannt(new QCheckBox(QStringLiteral("alle"), pnDrucker), "cbAlle");
    cbKeine = benannt(new QCheckBox(QStringLiteral("keine"), pnDrucker), "cbKeine");
    // "alle" and "keine" exclude each other; neither means as the client's setting.
    connect(cbAlle, &QCheckBox::toggled, this, [this](bool an) {
        // Unticking the other box fires its toggled with false, which does nothing, so the two
        // handlers do not chase each other.
        if (an)
            cbKeine->setChecked(false);
    });
    connect(cbKeine, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbAlle->setChecked(false);
    });
    pdf->addWidget(lbPDFVerschl);
    pdf->addWidget(cbAlle);
    pdf->addWidget(cbKeine);
    drucker->addLayout(pdf, z++, 0, 1, 2);
    layout->addWidget(pnDrucker);

    cbVorschlag = benannt(new QCheckBox(QStringLiteral("Vorschlag"), this), "cbVorschlag");
    layout->addWidget(cbVorschlag);
    cbBriefkopf = benannt(new QCheckBox(QStringLiteral("Briefkopf drucken"), this), "cbBriefkopf");
    cbBrieffuss = benannt(new QCheckBox(QStringLiteral("Brieffuß drucken"), this), "cbBrieffuss");
    cbNichtGemahnte = benannt(new QCheckBox(QStringLiteral("Nicht gemahnte OP drucken"), this), "cbNichtGemahnte");
    cbZahlschein = benannt(new QCheckBox(QStringLiteral("Zahlscheintext drucken"), this), "cbZahlschein");
    cbArchivBelege = benannt(new QCheckBox(QStringLiteral("Archivrechnungen drucken"), this), "cbArchivBelege");
    for (QCheckBox* c : {cbBriefkopf, cbBrieffuss, cbNichtGemahnte, cbZahlschein, cbArchivBelege})
        layout->addWidget(c);
    nbTexte = benannt(new QPushButton(QStringLiteral("&Texte ändern ..."), this), "nbTexte");
    nbTexte->hide();
    layout->addWidget(nbTexte);
    layout->addStretch();
}

// Defined here, where the includes supply the complete types that the unique_ptr members need for
// deletion.
TfrmAusgabe::~TfrmAusgabe() = default;

// Exchanges the folder but keeps the file name and the placeholder folders right before it. With
// C:/Post/%ART%/%DATUM%/x.pdf and D:/Neu chosen, rest is %ART%, %DATUM%, x.pdf and the result
// D:/Neu/%ART%/%DATUM%/x.pdf. A placeholder followed by an ordinary folder is replaced along with
// the old path. Cancelling leaves the name as it was.
void TfrmAusgabe::ordnerWaehlen()
{
    QString name = edDateiname->text().trimmed();
    if (name.isEmpty())
        name = standardDateiname();
    // Both kinds of slash separate folders; the result is put together with forward slashes.
    QStringList teile = name.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    QStringList rest {teile.takeLast()};
    // The folders a run names itself (its list, its day) are kept below the chosen one.
    while (!teile.isEmpty()
           && (teile.last().compare(QLatin1String("%DATUM%"), Qt::CaseInsensitive) == 0
               || teile.last().compare(QLatin1String("%ART%"), Qt::CaseInsensitive) == 0))
        rest.prepend(teile.takeLast());
    TFileDialogRequest r;
    r.directory = true;
    r.title = QStringLiteral("Ziel Verzeichnis");
    r.initialDir = TMassMessenger::AbsoluterPfad(teile.join(u'/'));
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString ordner = r.fileName;
    // Avoids a doubled separator when the rest is added: D:/ becomes D: here and gets its slash
    // back below.
    while (ordner.size() > 1 && (ordner.endsWith(u'/') || ordner.endsWith(u'\\')))
        ordner.chop(1);
    edDateiname->setText(ordner + u'/' + rest.join(u'/'));
}

// Reads the format from the radio buttons, so these have to be set before the default name is
// shown or compared.
QString TfrmAusgabe::standardDateiname() const
{
    return TMassMessenger::DefaultDateiname(rbText->isChecked() ? dfText : dfPDF, true);
}

// Copies the record, so edits stay in the frame and do not reach the caller's object. Nothing is
// shown until Refresh is called.
void TfrmAusgabe::SetFormAusgabe(TAusgabe& a) { a.AssignTo(fDaten.get()); }

// Brings fDaten to the screen. The order matters in two places: the format is set before the file
// name, and zustaende runs last, once all the fields it looks at are filled.
void TfrmAusgabe::Refresh()
{
    // Setting the radio buttons fires their handlers, which would otherwise work with half-filled
    // fields.
    fLaedt = true;
    TAusgabe& a = *fDaten;
    const bool adresse = a.fAdresse_ID != 0;
    mediumZeigen();
    edBezeichnung->setText(a.LBezeichnung());
    formularZeigen();
    edFormularFormel->setText(a.LFormular_Formel());
    switch (a.LDruckmedium_Nr()) {
    case dmFax: rbFax->setChecked(true); break;
    case dmEMail: rbEMail->setChecked(true); break;
    case dmDatei: rbDatei->setChecked(true); break;
    // Any value other than fax, e-mail or file is shown as printer, and Restore then stores it as
    // printer.
    default: rbDrucker->setChecked(true); break;
    }
    edDrucker->setText(a.LFormulardrucker());
    edSchacht1->setText(a.LSchachtBez(1));
    edSchachtFolge->setText(a.LSchachtBez(2));
    for (const auto& m : Fddm->Items())
        m->DruckerInit();
    cbEinzelnAusgeben->setChecked(a.fEinzelnAusgeben);
    cbSMTP->setChecked(a.fSMTP);
    edSMTPName->setText(a.LSMTP_SenderName());
    edSMTPEMail->setText(a.LSMTP_SenderEMail());
    edSMTPBCC->setText(a.LSMTP_BCC());
    (a.fDruckDateiFormat == dfText ? rbText : rbPDF)->setChecked(true);
    // An empty stored name stands for the default, which is shown in its place; Restore turns it
    // back into an empty one.
    edDateiname->setText(a.LDateiname().trimmed().isEmpty() ? standardDateiname() : a.LDateiname());
    // tsGrayed ticks neither box. Ticking one clears the other through the handlers set up in the
    // constructor.
    cbAlle->setChecked(a.fPDF_Verschluesseln == tsChecked);
    cbKeine->setChecked(a.fPDF_Verschluesseln == tsUnchecked);
    cbVorschlag->setChecked(a.fVorschlag);
    // Grey means "as the list's setting", which only an address's own setting can say.
    dreiZustaendeZeigen(cbBriefkopf, a.fBriefkopfDrucken, adresse);
    dreiZustaendeZeigen(cbBrieffuss, a.fBrieffussDrucken, adresse);
    dreiZustaendeZeigen(cbNichtGemahnte, a.fNichtGemahnteDrucken, adresse);
    dreiZustaendeZeigen(cbZahlschein, a.fZahlscheinDrucken, adresse);
    dreiZustaendeZeigen(cbArchivBelege, a.fArchivBelegeDrucken, adresse);
    fLaedt = false;
    zustaende();
}

// Works out the visible and open fields from scratch, without relying on the state before, so it
// can be called after any change. It changes no data in fDaten.
void TfrmAusgabe::zustaende()
{
    const TAusgabe& a = *fDaten;
    const bool adresse = a.fAdresse_ID != 0;
    const bool mitMedium = a.fAusgabemedium_ID != 0;
    const bool fax = rbFax->isChecked(), mail = rbEMail->isChecked(), datei = rbDatei->isChecked();
    const bool drucker = rbDrucker->isChecked();
    // Reserved media (codes below 100) are open only to the internal administrator.
    const bool medienOffen = !adresse && mitMedium && a.fAusgabemedium_Code != 0
                             && (a.fAusgabemedium_Code >= 100 || InternerAdmin);
    // So an address's own setting cannot change the medium kind, and neither can a setting without
    // a medium. Code 99 is open to the internal administrator alone, code 100 to others as well.
    for (QRadioButton* r : {rbDrucker, rbFax, rbEMail, rbDatei})
        r->setEnabled(medienOffen);
    // Just the other way round for the code itself: only an address's setting may choose another
    // medium.
    edAusgabemedium->setReadOnly(!adresse);
    cbEinzelnAusgeben->setEnabled(drucker || fax);
    lbDateiname->setVisible(datei);
    for (QWidget* w : std::initializer_list<QWidget*> {edDateiname, nbDateiname}) {
        w->setVisible(datei);
        w->setEnabled(datei);
    }
    pnDrucker->setVisible(mitMedium);
    // Mail goes out as PDF only, so plain text can be chosen for files alone; for printer and fax
    // both formats are locked.
    rbPDF->setEnabled(medienOffen && (mail || datei));
    rbText->setEnabled(medienOffen && datei);
    for (QWidget* w : std::initializer_list<QWidget*>{lbPDFVerschl, cbAlle, cbKeine, lbSMTPName, edSMTPName, lbSMTPEMail,
                                                      edSMTPEMail, lbSMTPBCC, edSMTPBCC})
        w->setVisible(mail);
    // The sender fields follow the SMTP box, which is why smtpGeklickt ends with a call of this
    // method.
    for (QWidget* w : std::initializer_list<QWidget*>{edSMTPName, edSMTPEMail, edSMTPBCC})
        w->setEnabled(cbSMTP->isChecked());
    cbSMTP->setEnabled(mail);
    cbBriefkopf->setVisible(mitMedium);
    cbBrieffuss->setVisible(mitMedium);
    cbNichtGemahnte->setVisible(a.fListen_ID == kMahnung);
    cbArchivBelege->setVisible(a.fListen_ID == kMahnung);
    cbZahlschein->setVisible(a.fListen_ID == kMahnung || a.fListen_ID == kRechnung);
    // Restore looks at whether this box is visible, so hiding it for printer and file also means
    // that no suggestion is stored.
    cbVorschlag->setVisible(mail || fax);
    cbVorschlag->setText(mail ? QStringLiteral("Vorschlag wenn E-Mail Adresse") : QStringLiteral("Vorschlag wenn Fax-Nummer"));
}

// Takes the tick back when the client has no system settings or only a blank SMTP host, and says
// where to enter them. setChecked does not fire clicked, so this method does not call itself.
void TfrmAusgabe::smtpGeklickt()
{
    if (cbSMTP->isChecked() && (!mandantSystemeinstellung || mandantSystemeinstellung->LSMTPHost().trimmed().isEmpty())) {
        cbSMTP->setChecked(false);
        UiServices().MessageDlg(
            QStringLiteral("SMTP-Einstellungen unter \"Stammdaten->Systemeinstellungen->Diverse-Einstellungen...\" fehlen!"),
            mtError, mbOKOnly, 0);
    }
    zustaende();
}

void TfrmAusgabe::formelBearbeiten()
{
    // The helper is created with the first formula and then kept for later ones.
    if (!Fhlp)
        Fhlp = std::make_unique<TFormularFormelHlp>();
    edFormularFormel->setText(Fhlp->EditFormula(edFormularFormel->text()));
}

// Shows the medium held in fDaten, with its name read from the database. Code and name are blank
// if there is none. mediumGetippt also uses it to put the old code back after a wrong one.
void TfrmAusgabe::mediumZeigen()
{
    const TAusgabe& a = *fDaten;
    TBaseAusgabemedium m;
    const bool da = LiesID(m, a.fAusgabemedium_ID);
    edAusgabemedium->setText(da ? QString::number(m.fCode) : QString());
    edAusgabemedium->setModified(false);
    lbAusgabemedium->setText(da ? m.LBezeichnung() : QString());
}

void TfrmAusgabe::mediumWaehlen()
{
    if (edAusgabemedium->isReadOnly())
        return;
    // A negative result means nothing was chosen, while code 0 is a valid choice. From here on the
    // code is treated as if typed.
    if (const int32_t code = AusgabemediumWaehlen(edAusgabemedium); code >= 0) {
        edAusgabemedium->setText(QString::number(code));
        mediumGetippt();
    }
}

// Takes the typed code over at once. An unknown or empty code leaves fDaten alone, brings the
// previous code back into the field and then throws.
void TfrmAusgabe::mediumGetippt()
{
    TAusgabe& a = *fDaten;
    const QString text = edAusgabemedium->text().trimmed();
    // An address's own setting always goes through a medium.
    TAusgabemedium m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyCode(text.toInt());
    m.GetPB()->Get(5);
    // The empty field needs its own test, because toInt turns it into 0 and the search would be
    // for code 0.
    if (text.isEmpty() || m.GetPB()->status() != 0) {
        mediumZeigen();
        throw EValidationViolation(QStringLiteral("Ein Ausgabemedium mit dem Code %1 gibt es nicht.").arg(text));
    }
    a.fAusgabemedium_ID = m.fID;
    // The code has to change together with the id, since zustaende decides by it whether the
    // medium is a reserved one.
    a.fAusgabemedium_Code = m.fCode;
    mediumZeigen();
    zustaende();
}

// Puts "glb. " before the variant of a global form and "spz. " before any other. Code and name are
// blank when no form is set or it cannot be read.
void TfrmAusgabe::formularZeigen()
{
    TFormular f;
    const bool da = LiesID(f, fDaten->fFormular_ID);
    edFormular->setText(da ? QString::number(f.fCode) : QString());
    edFormular->setModified(false);
    lbFormular->setText(da ? (f.LHerkunft_Nr() == fhGlobal ? QStringLiteral("glb. ") : QStringLiteral("spz. ")) + f.LVariante() : QString());
}

// Offers the forms of this list with the current one passed along, and gives the field's place on
// the screen for the choice to open at. The id is taken directly, without the detour through the
// code that the medium takes.
void TfrmAusgabe::formularWaehlen()
{
    TAusgabe& a = *fDaten;
    const std::unique_ptr<TFormular> aktuell = TfmFormularB::Lies(a.fFormular_ID);
    const std::unique_ptr<TFormular> form =
        TfmFormularB::Waehlen(a.fListen_ID, aktuell.get(), QRect(edFormular->mapToGlobal(QPoint(0, 0)), edFormular->size()), true);
    if (!form)
        return;
    a.fFormular_ID = form->fID;
    formularZeigen();
}

void TfrmAusgabe::formularGetippt()
{
    TAusgabe& a = *fDaten;
    const QString text = edFormular->text().trimmed();
    // An empty code leaves the choice to the list's default form.
    if (text.isEmpty()) {
        a.fFormular_ID = 0;
        formularZeigen();
        return;
    }
    const std::unique_ptr<TFormular> f = ListenDruck::SucheFormular(a.fListen_ID, 0, text.toInt());
    // A form that comes back with another code does not count: if 7 was typed and form 1 is
    // returned, the entry is refused. The field shows the old form again before the exception
    // leaves.
    if (!f || f->fCode != text.toInt()) {
        formularZeigen();
        throw EValidationViolation(QStringLiteral("Ein Formular mit dem Code %1 gibt es für diese Liste nicht.").arg(text));
    }
    a.fFormular_ID = f->fID;
    formularZeigen();
}

// The counterpart of Refresh, and like it confined to fDaten. The ids of medium and form are not
// read here, as they were stored when they were entered.
void TfrmAusgabe::Restore()
{
    TAusgabe& a = *fDaten;
    a.SFormular_Formel(edFormularFormel->text());
    a.SDruckmedium_Nr(rbFax->isChecked() ? dmFax : rbEMail->isChecked() ? dmEMail : rbDatei->isChecked() ? dmDatei : dmDrucker);
    a.SFormulardrucker(edDrucker->text().trimmed());
    a.SSchachtBez(1, edSchacht1->text().trimmed());
    a.SSchachtBez(2, edSchachtFolge->text().trimmed());
    a.fEinzelnAusgeben = cbEinzelnAusgeben->isChecked();
    a.fSMTP = cbSMTP->isChecked();
    a.SSMTP_SenderName(edSMTPName->text().trimmed());
    a.SSMTP_SenderEMail(edSMTPEMail->text().trimmed());
    a.SSMTP_BCC(edSMTPBCC->text().trimmed());
    a.fDruckDateiFormat = int8_t(rbText->isChecked() ? dfText : dfPDF);
    // The default name is stored empty, so that it follows the messenger's default.
    const QString name = edDateiname->text().trimmed();
    // Compared with the default for the format now chosen, so the default PDF name left standing
    // after a change to text is stored as a name of its own.
    a.SDateiname(name == standardDateiname() ? QString() : name);
    // Neither box ticked is stored as tsGrayed, the state that leaves it to the client's setting.
    a.fPDF_Verschluesseln = int8_t(cbAlle->isChecked() ? tsChecked : cbKeine->isChecked() ? tsUnchecked : tsGrayed);
    // isVisible is also false while the window as a whole is hidden, so Restore has to run while
    // the form is still on the screen, or the suggestion is stored as off.
    a.fVorschlag = cbVorschlag->isVisible() && cbVorschlag->isChecked();
    // These boxes are read even when zustaende has hidden them; they still hold what Refresh put
    // there, so an option that does not apply to the list is carried along.
    a.fBriefkopfDrucken = dreiZustaendeLesen(cbBriefkopf);
    a.fBrieffussDrucken = dreiZustaendeLesen(cbBrieffuss);
    a.fNichtGemahnteDrucken = dreiZustaendeLesen(cbNichtGemahnte);
    a.fZahlscheinDrucken = dreiZustaendeLesen(cbZahlschein);
    a.fArchivBelegeDrucken = dreiZustaendeLesen(cbArchivBelege);
}

// The dialog adds only the buttons and the saving; loading and showing a setting go through
// frmAusgabe.
TfmAusgabeD::TfmAusgabeD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAusgabeD"));
    SetCaption(QStringLiteral("Ausgabe"));
    auto* layout = new QVBoxLayout(this);
    frmAusgabe = new TfrmAusgabe(this);
    layout->addWidget(frmAusgabe);
    const TOkAbbrechen k = OkAbbrechenAnfuegen(this, layout);
    nbOk = k.nbOk;
    nbCancel = k.nbCancel;
}

// Only brings the screen into the frame's record, so that the caller finds the edited values
// there.
void TfmAusgabeD::DoSave() { frmAusgabe->Restore(); }

void TfmAusgabeD::DoOk()
{
    // Moving the focus ends the editing of the current field, so a code just typed is looked up
    // and an emptied file name gets its default before the base class goes on with the save.
    nbOk->setFocus();
    TFormBaseDetail::DoOk();
}
