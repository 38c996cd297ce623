/*
 * Builds the print selection dialog in code and keeps its controls in step with the chosen medium,
 * recipient, contact person and form. TransferToForm fills the dialog from a print job, and
 * TransferDruckInfo reads the user's choices back through the getters. Changes mostly end in
 * UpdateState, which derives visibility, enabling and the addressing text from shared fields,
 * chiefly fDruckmedium, fLautAdresse and the state of rbBildschirm. Recipient, contact person and
 * form are held as copies the dialog owns. Typed keys are looked up when their field is left,
 * while picked ones come through hooks set from outside; both ways end in the same takeover
 * methods.
 */
#include "app/printing/FDruckenD.h"

#include "app/printing/ListenDruck.h"
#include "app/printing/Printerinfo.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QShowEvent>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>
#include <QtGui/QFontDatabase>
#include <QtGui/QIntValidator>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {
using Printerinfo::kStandarddrucker;

// The dialog's own copy of a record; none for no record or one without id.
template <class T>
void eigeneKopie(std::unique_ptr<T>& eigene, T* value)
{
    if (!value || value->fID == 0) {
        eigene.reset();
    } else if (value != eigene.get()) {
        // Getters such as formular() hand out the dialog's own object, and a caller may pass it
        // straight back. Replacing it then would destroy the source before Assign reads it, so
        // that case changes nothing.
        eigene = std::make_unique<T>();
        eigene->Assign(value);
    }
}

// Returns the widget it names, so creating, naming and storing a control fit in one expression.
template <class W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

// Creates the controls first, then connects the signals, and calls UpdateState last, because that
// method touches controls on both tabs and needs them to exist.
TfmDruckenD::TfmDruckenD(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDruckenD"));
    setWindowTitle(QStringLiteral("Druckauswahl"));
    auto* haupt = new QVBoxLayout(this);
    pcSeiten = benannt(new QTabWidget(this), "pcSeiten");
    haupt->addWidget(pcSeiten);

    auto* ausgabe = benannt(new QWidget, "tsAusgabe");
    auto* g = new QGridLayout(ausgabe);
    auto* medien = new QHBoxLayout;
    rbDrucker = benannt(new QRadioButton(QStringLiteral("&Drucker")), "rbDrucker");
    rbFax = benannt(new QRadioButton(QStringLiteral("&Fax")), "rbFax");
    rbEMail = benannt(new QRadioButton(QStringLiteral("&E-Mail")), "rbEMail");
    rbBildschirm = benannt(new QRadioButton(QStringLiteral("&Bildschirm")), "rbBildschirm");
    rbDatei = benannt(new QRadioButton(QStringLiteral("D&atei")), "rbDatei");
    rbLautAdresse = benannt(new QRadioButton(QStringLiteral("laut &Adresse")), "rbLautAdresse");
    // Stays hidden until setDruckmediumLautAdresse(true) shows it. druckmediumLautAdresse() tests
    // this hiding too, so it is state and not just looks.
    rbLautAdresse->hide();
    // The group makes all six buttons exclusive. rbBildschirm belongs to it but sets no medium:
    // choosing the preview leaves fDruckmedium as it was, so the earlier medium can come back
    // afterwards.
    auto* gruppe = new QButtonGroup(this);
    for (QRadioButton* r : {rbDrucker, rbFax, rbEMail, rbBildschirm, rbDatei, rbLautAdresse}) {
        gruppe->addButton(r);
        medien->addWidget(r);
    }
    g->addLayout(medien, 0, 0, 1, 3);

    g->addWidget(new QLabel(QStringLiteral("Treiber:")), 1, 0);
    cbTreiber = benannt(new QComboBox, "cbTreiber");
    // Editable, so that a printer missing from the system's list can be typed in.
    cbTreiber->setEditable(true);
    cbTreiber->addItem(kStandarddrucker);
    cbTreiber->addItems(Printerinfo::GetPrinterNames());
    g->addWidget(cbTreiber, 1, 1);
    cbSchacht = benannt(new QComboBox, "cbSchacht");
    g->addWidget(cbSchacht, 1, 2);
    btEinstellungen = benannt(new QPushButton(QStringLiteral("E&instellungen...")), "btEinstellungen");
    // Push buttons in a QDialog are auto-default; without this, Enter could press the focused side
    // button instead of OK.
    btEinstellungen->setAutoDefault(false);
    g->addWidget(btEinstellungen, 1, 3);

    // A typed key with what it names beside it.
    auto feldZeile = [g]<class E>(int zeile, const QString& titel, const char* feld, const char* bez, E*& ed, QLabel*& lb) {
        auto* l = new QLabel(titel);
        // The edit class is deduced from the pointer passed in, so one row builder serves fields
        // of different types.
        ed = benannt(new E, feld);
        l->setBuddy(ed);
        lb = benannt(new QLabel, bez);
        g->addWidget(l, zeile, 0);
        g->addWidget(ed, zeile, 1);
        g->addWidget(lb, zeile, 2);
        return l;
    };
    feldZeile(8, QStringLiteral("Empfänger:"), "edEmpfaenger", "lEmpfaengerName", edEmpfaenger, lEmpfaengerName);
    feldZeile(9, QStringLiteral("Ansprechpartner:"), "edAnsprechpartner", "lAnsprechpartnerBez", edAnsprechpartner,
              lAnsprechpartnerBez);
    lFormular = feldZeile(4, QStringLiteral("Druckformular:"), "edFormular", "lFormularBez", edFormular, lFormularBez);
    lFormular->setObjectName(QStringLiteral("lFormular"));
    // The range matches the int32_t the code is read into, so a number too large for it cannot be
    // entered.
    edFormular->setValidator(new QIntValidator(0, INT32_MAX, edFormular));

    lAdressierung = benannt(new QLabel(QStringLiteral("Adr.:")), "lAdressierung");
    edAdressierung = benannt(new QLineEdit, "edAdressierung");
    lAdressierung->setBuddy(edAdressierung);
    g->addWidget(lAdressierung, 2, 0);
    g->addWidget(edAdressierung, 2, 1, 1, 2);
    btAdressierung = benannt(new QPushButton(QStringLiteral("...")), "btAdressierung");
    btAdressierung->setAutoDefault(false);
    g->addWidget(btAdressierung, 2, 3);

    // UpdateState shows and hides this box through rbText->parentWidget(), so rbText has to remain
    // a direct child of it.
    auto* format = benannt(new QGroupBox(QStringLiteral("Format:")), "gbFormat");
    auto* fl = new QHBoxLayout(format);
    rbText = benannt(new QRadioButton(QStringLiteral("Text")), "rbText");
    rbPDF = benannt(new QRadioButton(QStringLiteral("PDF")), "rbPDF");
    rbPDF->setChecked(true);
    cbPDFVerschl = benannt(new QCheckBox(QStringLiteral("PDF verschl.")), "cbPDFVerschl");
    fl->addWidget(rbText);
    fl->addWidget(rbPDF);
    fl->addWidget(cbPDFVerschl);
    g->addWidget(format, 3, 0, 1, 2);
    // A reminder beside a protected PDF that the password is no safe channel of its own.
    lPDFHinweis1 = benannt(new QLabel(QStringLiteral("Verschlüsselte PDF ersetzen nicht die")), "lPDFHinweis1");
    lPDFHinweis2 = benannt(new QLabel(QStringLiteral("verschlüsselte Kommunikation mit dem Steuerberater!")), "lPDFHinweis2");
    auto* hinweise = new QVBoxLayout;
    hinweise->addWidget(lPDFHinweis1);
    hinweise->addWidget(lPDFHinweis2);
    g->addLayout(hinweise, 10, 0, 1, 4);
    lPDFHinweis1->hide();
    lPDFHinweis2->hide();
    cbSMTP = benannt(new QCheckBox(QStringLiteral("SMTP")), "cbSMTP");
    g->addWidget(cbSMTP, 3, 2);
    lEtikettenanzahl = benannt(new QLabel(QStringLiteral("Etikettenanzahl:")), "lEtikettenanzahl");
    seEtikettenanzahl = benannt(new QSpinBox, "seEtikettenanzahl");
    seEtikettenanzahl->setRange(1, 999);
    lEtikettenanzahl->setBuddy(seEtikettenanzahl);
    g->addWidget(lEtikettenanzahl, 5, 0);
    g->addWidget(seEtikettenanzahl, 5, 1);
    lEtikettenanzahl->hide();
    seEtikettenanzahl->hide();
    cbEinstellungenBeibehalten = benannt(new QCheckBox(QStringLiteral("Einstellungen für die nächsten Drucke beibehalten")),
                                         "cbEinstellungenBeibehalten");
    cbEtikettenanzahlLautStammdaten = benannt(new QCheckBox(QStringLiteral("Etikettenanzahl laut Stammdaten")),
                                              "cbEtikettenanzahlLautStammdaten");
    g->addWidget(cbEinstellungenBeibehalten, 6, 0, 1, 3);
    g->addWidget(cbEtikettenanzahlLautStammdaten, 7, 0, 1, 3);
    // setAnzahlDrucke shows the first box when several prints follow; the second appears only
    // while the first is ticked and FEinstellungenLautStammdaten is set.
    cbEinstellungenBeibehalten->hide();
    cbEtikettenanzahlLautStammdaten->hide();
    pcSeiten->addTab(ausgabe, QStringLiteral("Ausgabe"));

    auto* seitenTab = benannt(new QWidget, "tsSeiten");
    auto* s = new QGridLayout(seitenTab);
    auto* lEx = new QLabel(QStringLiteral("E&xemplare:"));
    seExemplare = benannt(new QSpinBox, "seExemplare");
    seExemplare->setRange(1, 999);
    lEx->setBuddy(seExemplare);
    cbSortiert = benannt(new QCheckBox(QStringLiteral("Sortiert")), "cbSortiert");
    cbSortiert->setChecked(true);
    s->addWidget(lEx, 0, 0);
    s->addWidget(seExemplare, 0, 1);
    s->addWidget(cbSortiert, 0, 2);
    // These two buttons are in no button group; they exclude each other because Qt makes radio
    // buttons with the same parent exclusive.
    rbAlleSeiten = benannt(new QRadioButton(QStringLiteral("Alle Seiten")), "rbAlleSeiten");
    rbAlleSeiten->setChecked(true);
    rbBestimmteSeiten = benannt(new QRadioButton(QStringLiteral("Bestimmte Seiten:")), "rbBestimmteSeiten");
    edSeiten = benannt(new QLineEdit, "edSeiten");
    edSeiten->setEnabled(false);
    s->addWidget(rbAlleSeiten, 1, 0, 1, 3);
    s->addWidget(rbBestimmteSeiten, 2, 0);
    s->addWidget(edSeiten, 2, 1, 1, 2);
    auto* hinweis = new QLabel(QStringLiteral("Einzelseiten müssen durch Semikola und Seitenbereiche durch Bindestriche "
                                              "getrennt werden, wie z.Bsp.: 1; 3; 5-12"));
    hinweis->setWordWrap(true);
    s->addWidget(hinweis, 3, 0, 1, 3);
    cbBeidseitig = benannt(new QCheckBox(QStringLiteral("Beidseitiger Druck")), "cbBeidseitig");
    cbSpiegeln = benannt(new QCheckBox(QStringLiteral("Seiten nach oben spiegeln")), "cbSpiegeln");
    s->addWidget(cbBeidseitig, 4, 0, 1, 3);
    s->addWidget(cbSpiegeln, 5, 0, 1, 3);
    pcSeiten->addTab(seitenTab, QStringLiteral("Seiten"));
    // Owned by the dialog while it is no page (a list without parameters).
    tsParameter = benannt(new QWidget(this), "tsParameter");
    tsParameter->hide();
    // Any number of parameters: their rows scroll.
    auto* pl = new QVBoxLayout(tsParameter);
    sbParameter = benannt(new QScrollArea, "sbParameter");
    sbParameter->setWidgetResizable(true);
    auto* zeilen = new QWidget;
    // setParameter casts this layout to QGridLayout without a check, so its type must not change
    // alone.
    new QGridLayout(zeilen);
    sbParameter->setWidget(zeilen);
    pl->addWidget(sbParameter);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    btOK = benannt(new QPushButton(QStringLiteral("&OK")), "btOK");
    btOK->setDefault(true);
    btAbbrechen = benannt(new QPushButton(QStringLiteral("Abbrechen")), "btAbbrechen");
    knoepfe->addWidget(btOK);
    knoepfe->addWidget(btAbbrechen);
    haupt->addLayout(knoepfe);
    connect(btOK, &QPushButton::clicked, this, [this] { DoOk(); });
    // The pop-up menu: F12 confirms like OK, Esc cancels.
    miSpeichern = benannt(new QAction(QStringLiteral("Speichern"), this), "miSpeichern");
    miSpeichern->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = benannt(new QAction(QStringLiteral("Abbrechen"), this), "miAbbrechen");
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miSpeichern, miAbbrechen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // With this policy Qt builds the context menu from the widget's actions, so addAction above
    // provides both the shortcut and the menu entry.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(miSpeichern, &QAction::triggered, this, [this] { DoOk(); });
    connect(miAbbrechen, &QAction::triggered, this, &QDialog::reject);
    connect(btEinstellungen, &QPushButton::clicked, this, [this] { druckerEinstellungen(); });
    connect(btAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // The signal clicked comes from the user and not from setChecked. setDruckmedium and
    // setBildschirm can therefore check a button without running mediumGewaehlt, which would
    // derive the addressing anew.
    connect(rbDrucker, &QRadioButton::clicked, this, [this] { mediumGewaehlt(dmDrucker); });
    connect(rbFax, &QRadioButton::clicked, this, [this] { mediumGewaehlt(dmFax); });
    connect(rbEMail, &QRadioButton::clicked, this, [this] { mediumGewaehlt(dmEMail); });
    connect(rbDatei, &QRadioButton::clicked, this, [this] { mediumGewaehlt(dmDatei); });
    connect(rbLautAdresse, &QRadioButton::clicked, this, [this] {
        // fDruckmedium stays as it is; the flag has to be set before UpdateState, which asks for
        // it through druckmediumLautAdresse().
        fLautAdresse = true;
        UpdateState(true);
    });
    // editingFinished can come more than once for the same text, on Enter and on loss of focus.
    // The handlers for form, recipient and contact person therefore compare with the current
    // record first and do no lookup when nothing changed.
    connect(edFormular, &QLineEdit::editingFinished, this, [this] { formularCodeVerlassen(); });
    connect(edEmpfaenger, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Matchcodes are upper case.
        if (t != t.toUpper()) {
            // setText moves the cursor to the end. If an "i" is typed into "MEER" after "ME", the
            // cursor stands at 3 and must be there again in "MEIER", not at 5. setText emits no
            // textEdited, so the handler does not call itself.
            const int pos = edEmpfaenger->cursorPosition();
            edEmpfaenger->setText(t.toUpper());
            edEmpfaenger->setCursorPosition(pos);
        }
    });
    connect(edEmpfaenger, &QLineEdit::editingFinished, this, [this] { empfaengerVerlassen(); });
    connect(edAnsprechpartner, &QLineEdit::editingFinished, this, [this] { ansprechpartnerVerlassen(); });
    edEmpfaenger->onSelect = TNotifyEvent(this, this, [this](QObject*) { empfaengerWaehlen(); });
    edAnsprechpartner->onSelect = TNotifyEvent(this, this, [this](QObject*) { ansprechpartnerWaehlen(); });
    connect(btAdressierung, &QPushButton::clicked, this, [this] { adressierungWaehlen(); });
    connect(cbEinstellungenBeibehalten, &QCheckBox::toggled, this, [this](bool an) {
        FEinstellungenBeibehalten = an;
        // The same condition stands in setEinstellungenLautStammdaten; the two must agree, or
        // visibility would depend on which was called last.
        cbEtikettenanzahlLautStammdaten->setVisible(an && FEinstellungenLautStammdaten);
    });
    connect(cbEtikettenanzahlLautStammdaten, &QCheckBox::toggled, this, [this](bool an) {
        FEtikettenanzahlLautStammdaten = an;
        // While the count comes from the master data, the number in the spin box is not open to
        // editing.
        seEtikettenanzahl->setEnabled(!an);
    });
    // toggled, unlike clicked, also reports changes made by setChecked, so a preview switched on
    // by the program updates the controls as well. Passing false keeps an addressing already
    // typed.
    connect(rbBildschirm, &QRadioButton::toggled, this, [this] { UpdateState(false); });
    connect(rbText, &QRadioButton::toggled, this, [this] { UpdateState(false); });
    connect(cbPDFVerschl, &QCheckBox::toggled, this, [this] { UpdateState(false); });
    connect(seExemplare, &QSpinBox::valueChanged, this, [this] { cbSortiert->setEnabled(seExemplare->value() > 1); });
    connect(rbAlleSeiten, &QRadioButton::toggled, this, [this](bool an) {
        // Switching to certain pages proposes the current page when the field is still empty: with
        // FAktuelleSeite 4 it becomes "4". Zero and negative values propose nothing.
        edSeiten->setEnabled(!an);
        if (!an && edSeiten->text().isEmpty() && FAktuelleSeite > 0)
            edSeiten->setText(QString::number(FAktuelleSeite));
    });
    connect(cbBeidseitig, &QCheckBox::toggled, this, [this] { UpdateState(false); });
    connect(cbTreiber, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // Text set by the program is no choice of the user; without this guard, showing the driver
        // of one medium would write it back into fFax or fDrucker.
        if (fInUpdate)
            return;
        // Fax has a remembered driver of its own, so changing it does not disturb the printer
        // chosen for the other media.
        if (fDruckmedium == dmFax)
            fFax = t;
        else
            fDrucker = t;
        schaechteLaden();
    });
    connect(edAdressierung, &QLineEdit::textEdited, this, [this] {
        // A typed addressing overrides the caller's proposal. If the proposal were kept,
        // UpdateState would put it back as soon as the user empties the field.
        if (fDruckmedium == dmFax)
            InitFax.clear();
        else if (fDruckmedium == dmEMail)
            InitEMail.clear();
    });
    connect(cbSMTP, &QCheckBox::toggled, this, [this](bool an) {
        if (!an)
            return;
        if (!FcbSMTPEnabled) {
            // Unticking runs this handler again with an == false, which returns at once.
            cbSMTP->setChecked(false);
            UiServices().MessageDlg(QStringLiteral("SMTP-Einstellungen unter \"Stammdaten->Systemeinstellungen->Diverse-"
                                                   "Einstellungen...\" fehlen!"),
                                    mtWarning, mbOKOnly, 0);
            return;
        }
        // setChecked emits no clicked, so the change of medium has to be carried out explicitly.
        rbEMail->setChecked(true);
        mediumGewaehlt(dmEMail);
    });
    // Sends double-clicks on the medium buttons through eventFilter.
    for (QRadioButton* r : {rbDrucker, rbFax, rbEMail, rbBildschirm, rbDatei, rbLautAdresse})
        r->installEventFilter(this);
    rbDrucker->setChecked(true);
    cbSortiert->setEnabled(false);
    empfaengerAnzeigen();
    UpdateState(true);
}

// Defined here, where the record types are complete, because the unique_ptr members need that to
// delete their objects.
TfmDruckenD::~TfmDruckenD() = default;

void TfmDruckenD::mediumGewaehlt(TDruckmedium m)
{
    // The single addressing field serves file name, fax number and e-mail address in turn. The
    // file name must be saved before fDruckmedium changes and UpdateState(true) overwrites the
    // field; it returns from fSaveDateiname when the file medium is chosen again.
    if (fDruckmedium == dmDatei && m != dmDatei)
        fSaveDateiname = edAdressierung->text();
    fDruckmedium = m;
    fLautAdresse = false;
    rbBildschirm->setChecked(false);
    if (m == dmDrucker || m == dmFax) {
        const QString t = m == dmDrucker ? fDrucker : fFax;
        // Blocks the combo box handler, which would otherwise store the standard entry as if the
        // user had picked it. As the handler is skipped, the trays are reloaded explicitly below.
        fInUpdate = true;
        cbTreiber->setCurrentText(t.isEmpty() ? kStandarddrucker : t);
        fInUpdate = false;
        schaechteLaden();
    }
    UpdateState(true);
}

// Refills the trays for the current driver. The previous selection is lost, so whoever wants a
// certain tray must select it after this call. The first entry is blank and stands for no tray
// chosen; it is the only one left when the trays cannot be read.
void TfmDruckenD::schaechteLaden()
{
    cbSchacht->clear();
    cbSchacht->addItem(QString());
    const QString t = treiber();
    QStringList schaechte;
    QString fehler;
    // "(laut Formular)" is a placeholder and no queue, so there are neither trays to ask for nor
    // settings to open.
    const bool treiberGesetzt = !t.isEmpty() && t != QLatin1String("(laut Formular)");
    btEinstellungen->setEnabled(treiberGesetzt);
    if (treiberGesetzt && Printerinfo::Schaechte(t, schaechte, fehler))
        cbSchacht->addItems(schaechte);
}

// Sets the medium from the program. During a preview or with the medium taken from the address,
// the value is only remembered and the checked button stays. Unlike mediumGewaehlt, it keeps an
// addressing text already present.
void TfmDruckenD::setDruckmedium(TDruckmedium m)
{
    fDruckmedium = m;
    if (!rbBildschirm->isChecked() && !fLautAdresse) {
        // Indexed by TDruckmedium, so the order must follow the enum's values; setBildschirm holds
        // the same table.
        QRadioButton* r[] = {rbDrucker, rbFax, rbEMail, rbDatei};
        r[m]->setChecked(true);
    }
    UpdateState(false);
}

bool TfmDruckenD::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the medium buttons only, and the first click of the pair has already made
    // the choice, so a double-click means choose and confirm. Returning true ends the handling of
    // the event.
    if (event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmDruckenD::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; the setup below is for the first real display only.
    if (fGezeigt || event->spontaneous())
        return;
    fGezeigt = true;
    // At first display the box takes its state from fPdfMandant, whatever was set before.
    cbPDFVerschl->setChecked(fPdfMandant);
    // Rows hidden now may show later (the addressing and format of another medium, the notes on
    // protected PDFs, the label count by master data): room for them is kept.
    std::vector<QWidget*> spaeter {lAdressierung, edAdressierung, btAdressierung, rbText->parentWidget(), lPDFHinweis1,
                                   lPDFHinweis2};
    if (cbEinstellungenBeibehalten->isVisibleTo(this))
        spaeter.push_back(cbEtikettenanzahlLautStammdaten);
    std::vector<bool> sichtbar;
    for (QWidget* w : spaeter) {
        // isVisibleTo tells whether the widget would show inside the dialog, independent of
        // whether the dialog itself is on the screen, so the exact state can be restored.
        sichtbar.push_back(w->isVisibleTo(this));
        w->setVisible(true);
    }
    // The size hint has to be read while all these rows are visible, because layouts leave out
    // hidden widgets. Restoring them first would measure too small a height.
    const int hoehe = std::max(height(), sizeHint().height());
    for (size_t i = 0; i < spaeter.size(); ++i)
        spaeter[i]->setVisible(sichtbar[i]);
    // With the height fixed, rows that appear or vanish later do not make the window jump.
    setFixedHeight(hoehe);
}

bool TfmDruckenD::bildschirm() const { return rbBildschirm->isChecked(); }

void TfmDruckenD::setBildschirm(bool v)
{
    if (v) {
        rbBildschirm->setChecked(true);
    } else if (rbBildschirm->isChecked()) {
        // In an exclusive group the checked button cannot simply be unchecked; another one has to
        // be checked. The preview therefore ends by returning to the medium remembered in
        // fDruckmedium, or to the one by address.
        QRadioButton* r[] = {rbDrucker, rbFax, rbEMail, rbDatei};
        (fLautAdresse ? rbLautAdresse : r[fDruckmedium])->setChecked(true);
    }
    UpdateState(false);
}

// The standard entry is resolved to the system's default printer when it is read, so the result
// can differ from the text shown. The methods here treat an empty result as no printer.
QString TfmDruckenD::treiber() const
{
    const QString t = cbTreiber->currentText().trimmed();
    return t == kStandarddrucker ? Printerinfo::DefaultPrinter() : t;
}

void TfmDruckenD::setTreiber(const QString& name)
{
    // An empty name and "Default" both mean the standard entry. The name is stored for whichever
    // medium is current at the time of the call.
    const QString n = (name.isEmpty() || name == QLatin1String("Default")) ? kStandarddrucker : name;
    if (fDruckmedium == dmFax)
        fFax = n;
    else
        fDrucker = n;
    fInUpdate = true;
    cbTreiber->setCurrentText(n);
    fInUpdate = false;
    schaechteLaden();
}

// The spin box counts only for the printer or for a medium by address. With 3 in the box, e-mail,
// file, fax and preview each give 1, while a medium by address gives 3.
int TfmDruckenD::exemplare() const
{
    return ((fDruckmedium != dmDrucker && !druckmediumLautAdresse()) || bildschirm()) ? 1 : seExemplare->value();
}
void TfmDruckenD::setExemplare(int n) { seExemplare->setValue(std::clamp(n, 1, 999)); }
bool TfmDruckenD::sortiert() const { return cbSortiert->isChecked(); }
void TfmDruckenD::setSortiert(bool v) { cbSortiert->setChecked(v); }

// An empty string means all pages; text left in the field does not count while rbAlleSeiten is
// checked.
QString TfmDruckenD::seiten() const { return rbBestimmteSeiten->isChecked() ? edSeiten->text() : QString(); }

void TfmDruckenD::setSeiten(const QString& s)
{
    // The text goes first: checking rbBestimmteSeiten runs the toggled handler, which would
    // propose the current page if the field were still empty.
    edSeiten->setText(s);
    (s.isEmpty() ? rbAlleSeiten : rbBestimmteSeiten)->setChecked(true);
}

QString TfmDruckenD::adressierung() const { return edAdressierung->text(); }
void TfmDruckenD::setAdressierung(const QString& s) { edAdressierung->setText(s); }
void TfmDruckenD::setTextDateiname(const QString& name)
{
    // fMitReport is set even for an empty name, since a report without a text file still gets its
    // file name matched to the PDF format. The controls follow only at the next UpdateState.
    fTextDateiname = name.trimmed();
    fMitReport = true;
}

// Only with the file medium does the field hold a file name; otherwise it may hold a number or an
// address, and the saved name is the valid one.
QString TfmDruckenD::dateiname() const { return fDruckmedium == dmDatei ? edAdressierung->text() : fSaveDateiname; }
void TfmDruckenD::setDateiname(const QString& s)
{
    fSaveDateiname = s;
    if (fDruckmedium == dmDatei)
        edAdressierung->setText(s);
}
TDruckdateiformat TfmDruckenD::dateiformat() const { return rbPDF->isChecked() ? dfPDF : dfText; }
void TfmDruckenD::setDateiformat(TDruckdateiformat f) { (f == dfPDF ? rbPDF : rbText)->setChecked(true); }
bool TfmDruckenD::viaSMTP() const { return cbSMTP->isChecked(); }
// Asking for SMTP without its settings leaves the box off and so avoids the warning in the toggled
// handler. Newly ticking the box also switches the medium to e-mail.
void TfmDruckenD::setViaSMTP(bool v) { cbSMTP->setChecked(v && FcbSMTPEnabled); }
// A ticked but hidden box counts as off. isHidden asks for explicit hiding, so the answer still
// holds once the dialog is closed, when isVisible would be false for every control.
bool TfmDruckenD::pdfVerschluesseln() const { return cbPDFVerschl->isChecked() && !cbPDFVerschl->isHidden(); }
void TfmDruckenD::setPdfVerschluesseln(bool v) { cbPDFVerschl->setChecked(v); }

void TfmDruckenD::setPdfPasswortArt(bool empfaenger, bool mandant)
{
    // This value lasts until the recipient is set or changed; setEmpfaenger and
    // empfaengerUebernehmen derive it anew from the recipient's PDF password.
    fPdfEmpfaenger = empfaenger;
    fPdfMandant = mandant;
    UpdateState(false);
}

void TfmDruckenD::setAktuelleSeite(int seite)
{
    FAktuelleSeite = seite;
    // Only a negative page leaves the preview on offer. Page 0 disables it too, though it is never
    // proposed as a page to print.
    rbBildschirm->setEnabled(seite < 0);
}

TDruckerEinrichtung TfmDruckenD::printer() const
{
    TDruckerEinrichtung d;
    d.Name = treiber();
    d.Schacht = cbSchacht->currentText();
    // cbSpiegeln counts only together with cbBeidseitig: both ticked give the short edge,
    // cbBeidseitig alone the long edge, and cbSpiegeln alone no duplex. setDuplex is the reverse
    // of this mapping.
    d.Duplex = !cbBeidseitig->isChecked() ? TDruckerEinrichtung::dpNone
             : cbSpiegeln->isChecked()    ? TDruckerEinrichtung::dpKurzeKante
                                          : TDruckerEinrichtung::dpLangeKante;
    d.Exemplare = exemplare();
    d.Sortiert = sortiert();
    return d;
}

void TfmDruckenD::setDuplex(TDruckerEinrichtung::TDuplex duplex)
{
    cbBeidseitig->setChecked(duplex != TDruckerEinrichtung::dpNone);
    cbSpiegeln->setChecked(duplex == TDruckerEinrichtung::dpKurzeKante);
    UpdateState(false);
}

void TfmDruckenD::setPrinter(const TDruckerEinrichtung& d)
{
    // The printer name itself is not taken over here. A tray is selected only if it belongs to the
    // current driver or comes without a printer name, because the same tray name on another
    // printer may mean something else. An unknown tray leaves the selection unchanged.
    if (!d.Schacht.isEmpty() && (d.Name.isEmpty() || d.Name == treiber()))
        if (const int i = cbSchacht->findText(d.Schacht); i >= 0)
            cbSchacht->setCurrentIndex(i);
    setDuplex(d.Duplex);
}

// Brings the controls in line with the state fields and may be called at any time after
// construction. With aktAdressierung true the addressing is thrown away and derived anew, as after
// a change of medium or recipient; with false a text already present stays and only an empty one
// is filled.
void TfmDruckenD::UpdateState(bool aktAdressierung)
{
    // Text output writes the report's text file: a report naming none leaves PDF the only format.
    rbText->setEnabled(!fTextDateiname.isEmpty());
    if (!rbText->isEnabled() && rbText->isChecked()) {
        // Checking rbPDF unchecks rbText, whose toggled signal leads back here. The blocker
        // prevents that nested run in the middle of this one.
        const QSignalBlocker sperre(rbText);
        rbPDF->setChecked(true);
    }
    const bool vorschau = rbBildschirm->isChecked();
    const bool lautAdresse = druckmediumLautAdresse();
    // The addressing row is for media that need a target; with the medium by address, no single
    // target is entered here.
    const bool adr = (fDruckmedium == dmFax || fDruckmedium == dmEMail || fDruckmedium == dmDatei) && !lautAdresse;
    lAdressierung->setVisible(adr);
    edAdressierung->setVisible(adr);
    edAdressierung->setEnabled(adr);
    btAdressierung->setVisible(adr && (fDruckmedium == dmDatei || fDruckmedium == dmEMail));
    const bool format = (fDruckmedium == dmEMail || fDruckmedium == dmDatei) && !lautAdresse;
    rbText->parentWidget()->setVisible(format);
    seExemplare->setEnabled((fDruckmedium == dmDrucker || lautAdresse) && !vorschau);
    // Collating has no effect on a single copy. The number of copies keeps its value while the box
    // is disabled.
    cbSortiert->setEnabled(seExemplare->isEnabled() && seExemplare->value() > 1);
    rbAlleSeiten->setEnabled(!vorschau);
    rbBestimmteSeiten->setEnabled(!vorschau);
    cbBeidseitig->setEnabled(!vorschau);
    cbSpiegeln->setEnabled(!vorschau && cbBeidseitig->isChecked());

    QString text = aktAdressierung ? QString() : edAdressierung->text();
    switch (fDruckmedium) {
    case dmFax:
        lAdressierung->setText(QStringLiteral("&Fax:"));
        // The first source with a value wins: the text kept, the caller's proposal, the contact
        // person, then the recipient. A contact person without a fax number thus falls back to the
        // recipient's. E-mail follows the same order.
        if (text.isEmpty())
            text = InitFax;
        if (text.isEmpty() && fAnsprechpartner)
            text = fAnsprechpartner->LFax().trimmed();
        if (text.isEmpty() && fEmpfaenger)
            text = fEmpfaenger->LFax().trimmed();
        break;
    case dmEMail:
        lAdressierung->setText(QStringLiteral("E-&Mail:"));
        if (text.isEmpty())
            text = InitEMail;
        if (text.isEmpty() && fAnsprechpartner)
            text = fAnsprechpartner->LE_Mail().trimmed();
        if (text.isEmpty() && fEmpfaenger)
            text = fEmpfaenger->LE_Mail().trimmed();
        break;
    case dmDatei: {
        lAdressierung->setText(QStringLiteral("Datei&name:"));
        QString endung;
        // Only a name derived anew gets the format's extension; a name still in the field keeps
        // the one it has. Text output prefers the report's own text file, while PDF goes on to the
        // saved name.
        if (text.isEmpty() && fMitReport) {
            endung = dateiformat() == dfPDF ? QStringLiteral(".pdf") : QStringLiteral(".txt");
            if (endung == QLatin1String(".txt"))
                text = fTextDateiname;
        }
        if (text.isEmpty())
            text = fSaveDateiname;
        // The kept name goes with the format chosen now.
        if (!text.isEmpty() && !endung.isEmpty()) {
            // The old extension goes together with its dot: "Liste.txt" has 9 characters and the
            // suffix "txt" 3, so 9 - 4 = 5 leaves "Liste", and ".pdf" follows. A name without
            // extension is kept whole.
            const QString alt = QFileInfo(text).suffix();
            text = text.left(text.size() - (alt.isEmpty() ? 0 : alt.size() + 1)) + endung;
        }
        // A name relative to "." means the installation's data folder, where the print writes it.
        if (text.startsWith(QLatin1Char('.')))
            QDir::setCurrent(QCoreApplication::applicationDirPath());
        break;
    }
    default: break;
    }
    // setText emits no textEdited, so filling the field here does not clear InitFax or InitEMail.
    // For media without addressing the field keeps its old text unseen.
    if (adr)
        edAdressierung->setText(text);
    // Stored options are the last resort, when no source gave an addressing. Loading may tick
    // cbPDFVerschl, whose signal calls UpdateState while the field can still be empty;
    // fLadeOptionen stops that from loading again without end.
    if (adr && format && dateiformat() == dfPDF && edAdressierung->text().isEmpty() && !fLadeOptionen)
        ladePdfOptionen();
    cbPDFVerschl->setText(fPdfEmpfaenger ? QStringLiteral("PDF verschl. Empfänger")
                                         : QStringLiteral("PDF verschl. Mandant"));
    cbPDFVerschl->setVisible(fPdfEmpfaenger || fPdfMandant);
    // Has to be read after setVisible above, so that a box just hidden no longer brings up the
    // notes.
    const bool hinweis = cbPDFVerschl->isChecked() && !cbPDFVerschl->isHidden() && format;
    lPDFHinweis1->setVisible(hinweis);
    lPDFHinweis2->setVisible(hinweis);
    lFormular->setVisible(bool(fFormular));
    edFormular->setVisible(bool(fFormular));
    lFormularBez->setVisible(bool(fFormular));
    // Without fFormAuswahl the code is shown for information only, and formularCodeVerlassen
    // ignores it as well.
    edFormular->setReadOnly(!fFormAuswahl);
}

// fLautAdresse keeps its value during a preview, where this returns false, so the choice takes
// effect again once the preview ends.
bool TfmDruckenD::druckmediumLautAdresse() const { return fLautAdresse && !rbLautAdresse->isHidden() && !bildschirm(); }

void TfmDruckenD::setDruckmediumLautAdresse(bool v)
{
    fLautAdresse = v;
    // The button must be shown before UpdateState runs, since druckmediumLautAdresse() counts a
    // hidden button as not chosen.
    rbLautAdresse->setVisible(v);
    (v ? rbLautAdresse : rbDrucker)->setChecked(true);
    if (!v)
        fDruckmedium = dmDrucker;
    UpdateState(true);
}

void TfmDruckenD::setAnzahlDrucke(int n)
{
    FAnzahlDrucke = n;
    cbEinstellungenBeibehalten->setText(QStringLiteral("Einstellungen für die nächsten %1 Drucke beibehalten").arg(n));
    // With a single print there is nothing the settings could be kept for.
    cbEinstellungenBeibehalten->setVisible(n > 1);
}

void TfmDruckenD::setEinstellungenLautStammdaten(bool v)
{
    FEinstellungenLautStammdaten = v;
    cbEtikettenanzahlLautStammdaten->setVisible(v && cbEinstellungenBeibehalten->isChecked());
}

void TfmDruckenD::setEtikettenanzahlSichtbar(bool v)
{
    lEtikettenanzahl->setVisible(v);
    seEtikettenanzahl->setVisible(v);
}

int TfmDruckenD::etikettenanzahl() const { return seEtikettenanzahl->value(); }
void TfmDruckenD::setEtikettenanzahl(int n) { seEtikettenanzahl->setValue(std::clamp(n, 1, 999)); }

// The pointer stays owned by the dialog and is valid only until the recipient is replaced. A
// record with id 0 is reported as none; ansprechpartner() does the same.
TAdresse* TfmDruckenD::empfaenger() const { return fEmpfaenger && fEmpfaenger->fID != 0 ? fEmpfaenger.get() : nullptr; }
TAnsprechpartner* TfmDruckenD::ansprechpartner() const
{
    return fAnsprechpartner && fAnsprechpartner->fID != 0 ? fAnsprechpartner.get() : nullptr;
}

// Used by the caller, not for the user's own change: the contact person and an addressing already
// present stay, in contrast to empfaengerUebernehmen.
void TfmDruckenD::setEmpfaenger(TAdresse* adresse)
{
    eigeneKopie(fEmpfaenger, adresse);
    fPdfEmpfaenger = fEmpfaenger && !fEmpfaenger->LPDF_Passwort().trimmed().isEmpty();
    empfaengerAnzeigen();
    UpdateState(false);
}

void TfmDruckenD::setAnsprechpartner(TAnsprechpartner* kontakt)
{
    eigeneKopie(fAnsprechpartner, kontakt);
    empfaengerAnzeigen();
    UpdateState(false);
}

// Writes the fields from the records held. The lookup methods also use it to throw away typed text
// that led to nothing.
void TfmDruckenD::empfaengerAnzeigen()
{
    edEmpfaenger->setText(fEmpfaenger ? fEmpfaenger->LMatchcode().trimmed() : QString());
    lEmpfaengerName->setText(fEmpfaenger ? fEmpfaenger->LFirmenname_1().trimmed() : QString());
    if (fAnsprechpartner) {
        // Department and code make up the key shown: department 2 and code 7 give "2/7", the form
        // in which ansprechpartnerVerlassen reads it back. Changing one means changing the other.
        edAnsprechpartner->setText(QStringLiteral("%1/%2").arg(int32_t(fAnsprechpartner->fAbteilung_Code)).arg(int32_t(fAnsprechpartner->fCode)));
        lAnsprechpartnerBez->setText(
            (fAnsprechpartner->LVorname().trimmed() + QLatin1Char(' ') + fAnsprechpartner->LNachname().trimmed()).trimmed());
    } else {
        edAnsprechpartner->clear();
        lAnsprechpartnerBez->clear();
    }
    // A contact person is looked up under a recipient's id, so without a recipient nothing can be
    // entered.
    edAnsprechpartner->setEnabled(bool(fEmpfaenger));
}

void TfmDruckenD::empfaengerVerlassen()
{
    if (fImBrowse)
        return;
    const QString code = edEmpfaenger->text().trimmed().toUpper();
    if (code == (fEmpfaenger ? fEmpfaenger->LMatchcode().trimmed() : QString())) {
        empfaengerAnzeigen();
        return;
    }
    std::unique_ptr<TAdresse> neu;
    // An emptied field skips the lookup and passes on null, which removes the recipient.
    if (!code.isEmpty()) {
        neu = std::make_unique<TAdresse>();
        neu->GetPB()->SetStatusFilter({4, 9});
        neu->SetKeyMatchcode(code, 0);
        neu->GetPB()->Get(9);
        // A status of 0 alone is not enough: the record read must carry exactly the typed
        // matchcode, or a different address would be taken over.
        if (neu->GetPB()->status() != 0 || neu->LMatchcode().trimmed() != code) {
            // The old text is restored before the message, because the message box takes the focus
            // and could trigger this handler again; it then finds nothing changed.
            empfaengerAnzeigen();
            UiServices().MessageDlg(QStringLiteral("Eine Adresse mit dem Matchcode %1 gibt es nicht.").arg(code), mtError,
                                    mbOKOnly, 0);
            return;
        }
    }
    empfaengerUebernehmen(std::move(neu));
}

// Common end of typing and picking. Takes ownership of the record; null means no recipient from
// now on.
void TfmDruckenD::empfaengerUebernehmen(std::unique_ptr<TAdresse> neu)
{
    const int32_t bisher = fEmpfaenger ? int32_t(fEmpfaenger->fID) : 0;
    // The same recipient again keeps its contact person and any addressing typed by hand.
    if (neu && int32_t(neu->fID) == bisher) {
        empfaengerAnzeigen();
        return;
    }
    // Another recipient: its contact person and addressing are no longer the ones meant.
    fEmpfaenger = std::move(neu);
    fAnsprechpartner.reset();
    fPdfEmpfaenger = fEmpfaenger && !fEmpfaenger->LPDF_Passwort().trimmed().isEmpty();
    empfaengerAnzeigen();
    UpdateState(true);
}

void TfmDruckenD::ansprechpartnerVerlassen()
{
    if (fImBrowse)
        return;
    const QString text = edAnsprechpartner->text().trimmed();
    const QString bisher = fAnsprechpartner ? QStringLiteral("%1/%2").arg(int32_t(fAnsprechpartner->fAbteilung_Code)).arg(int32_t(fAnsprechpartner->fCode))
                                            : QString();
    // Without a recipient there is no key to search with, so typed text is simply dropped.
    if (text == bisher || !fEmpfaenger) {
        empfaengerAnzeigen();
        return;
    }
    std::unique_ptr<TAnsprechpartner> neu;
    if (!text.isEmpty()) {
        const QStringList teile = text.split(QLatin1Char('/'));
        // Exactly two numbers are needed: "2/7" gives department 2 and code 7. "27" has only one
        // part and "2/x" no second number; both leave neu empty and end in the same message as a
        // key that is not found.
        bool ok1 = false, ok2 = teile.size() == 2;
        const int32_t abteilung = teile.value(0).trimmed().toInt(&ok1);
        const int32_t code = ok2 ? teile.value(1).trimmed().toInt(&ok2) : 0;
        if (ok1 && ok2) {
            neu = std::make_unique<TAnsprechpartner>();
            neu->GetPB()->SetStatusFilter({4, 9});
            // The recipient's id is part of the key, so the same department and code of another
            // address cannot be found.
            neu->SetKeyAbteilung(fEmpfaenger->fID, abteilung, code);
            neu->GetPB()->Get(5);
            if (neu->GetPB()->status() != 0)
                neu.reset();
        }
        if (!neu) {
            empfaengerAnzeigen();
            UiServices().MessageDlg(QStringLiteral("Einen Ansprechpartner %1 gibt es bei dieser Adresse nicht.").arg(text),
                                    mtError, mbOKOnly, 0);
            return;
        }
    }
    ansprechpartnerUebernehmen(std::move(neu));
}

void TfmDruckenD::ansprechpartnerUebernehmen(std::unique_ptr<TAnsprechpartner> neu)
{
    if (neu && fAnsprechpartner && neu->fID == fAnsprechpartner->fID) {
        empfaengerAnzeigen();
        return;
    }
    // Null removes the contact person; UpdateState(true) then looks for the addressing at the
    // recipient.
    fAnsprechpartner = std::move(neu);
    empfaengerAnzeigen();
    UpdateState(true);
}


void TfmDruckenD::empfaengerWaehlen()
{
    if (!EmpfaengerBrowse()) {
        UiServices().MessageDlg(QStringLiteral("Die Adressliste ist noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // Opening the list can take the focus from the field, and editingFinished would look up the
    // unfinished text. The flag makes empfaengerVerlassen ignore it until the list is closed.
    fImBrowse = true;
    const int32_t id = EmpfaengerBrowse()(edEmpfaenger, edEmpfaenger->text().trimmed().toUpper());
    fImBrowse = false;
    std::unique_ptr<TAdresse> neu = ListenDruck::SatzZuID<TAdresse>(id);
    if (!neu) {
        // Cancelled: the recipient stays, the typed text goes.
        empfaengerAnzeigen();
        return;
    }
    // A picked recipient is the user's own choice: the proposals of the caller no longer hold.
    InitEMail.clear();
    InitFax.clear();
    empfaengerUebernehmen(std::move(neu));
}

void TfmDruckenD::ansprechpartnerWaehlen()
{
    if (!fEmpfaenger)
        return;
    if (!AnsprechpartnerBrowse()) {
        UiServices().MessageDlg(QStringLiteral("Die Liste der Ansprechpartner ist noch nicht verfügbar."), mtInformation,
                                mbOKOnly, 0);
        return;
    }
    fImBrowse = true;
    const int32_t id = AnsprechpartnerBrowse()(edAnsprechpartner, *fEmpfaenger);
    fImBrowse = false;
    std::unique_ptr<TAnsprechpartner> neu = ListenDruck::SatzZuID<TAnsprechpartner>(id);
    // Only a contact person of this recipient.
    if (!neu || neu->fAdresse_ID != fEmpfaenger->fID) {
        empfaengerAnzeigen();
        return;
    }
    // Cleared before the takeover, whose UpdateState(true) would otherwise prefer the caller's
    // proposal to the contact person's own number or address.
    InitEMail.clear();
    InitFax.clear();
    ansprechpartnerUebernehmen(std::move(neu));
}

void TfmDruckenD::adressierungWaehlen()
{
    if (fDruckmedium == dmEMail) {
        if (!EMailAdressbuch()) {
            UiServices().MessageDlg(QStringLiteral("Das Adressbuch des E-Mail-Programms ist noch nicht verfügbar."),
                                    mtInformation, mbOKOnly, 0);
            return;
        }
        // Each chosen recipient goes behind those already there; an entry of the form
        // "SMTP:name@host" gives the part after its first colon.
        QString text = edAdressierung->text();
        for (const QString& eintrag : EMailAdressbuch()(btAdressierung, QStringLiteral("Empfänger auswählen"))) {
            // In "SMTP:name@host" the colon is at index 4, so mid(5) gives "name@host"; an entry
            // without a colon is taken whole. The "; " added behind each one lets the next follow
            // directly.
            const qsizetype doppelpunkt = eintrag.indexOf(u':');
            const QString adresse = (doppelpunkt >= 0 ? eintrag.mid(doppelpunkt + 1) : eintrag).trimmed();
            if (!adresse.isEmpty())
                text += adresse + QStringLiteral("; ");
        }
        edAdressierung->setText(text);
        return;
    }
    const bool pdf = dateiformat() == dfPDF;
    const QString ext = pdf ? QStringLiteral(".pdf") : QStringLiteral(".txt");
    TFileDialogRequest r;
    r.save = true;
    r.filter = pdf ? QStringLiteral("Adobe® Portable Document Format|*.pdf") : QStringLiteral("Text-Datei|*.txt");
    const QString text = edAdressierung->text().trimmed();
    if (text.isEmpty()) {
        // Without a name the dialog starts in the user's documents folder, with a pattern such as
        // "*.pdf" in place of a file name.
        r.initialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        r.fileName = QStringLiteral("*") + ext;
    } else {
        // A relative name is relative to the installation's data folder, as the print writes it.
        const QFileInfo fi(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(text));
        r.initialDir = fi.absolutePath();
        r.fileName = fi.fileName();
    }
    if (!UiServices().FileDialog(r) || r.fileName.trimmed().isEmpty())
        return;
    QString name = r.fileName.trimmed();
    // The extension is added only when there is none: "Liste" becomes "Liste.pdf", while
    // "Liste.dat" stays as the user wrote it.
    if (QFileInfo(name).suffix().isEmpty())
        name += ext;
    edAdressierung->setText(name);
    // Saved at once, so that the name is known even after the medium is changed.
    fSaveDateiname = name;
}

// A function-local static returned by reference: other code assigns the hook, and all dialogs of
// the process share it. It is empty until then, so callers test it first. The two browse hooks
// below work alike.
TfmDruckenD::TEMailAdressbuch& TfmDruckenD::EMailAdressbuch()
{
    static TEMailAdressbuch hook;
    return hook;
}

TfmDruckenD::TEmpfaengerBrowse& TfmDruckenD::EmpfaengerBrowse()
{
    static TEmpfaengerBrowse hook;
    return hook;
}

TfmDruckenD::TAnsprechpartnerBrowse& TfmDruckenD::AnsprechpartnerBrowse()
{
    static TAnsprechpartnerBrowse hook;
    return hook;
}

TFormular* TfmDruckenD::formular() const { return fFormular.get(); }

// Takes the caller's form as it is. Unlike a code typed by the user, it neither switches the
// printer nor calls OnFormularGewechselt.
void TfmDruckenD::setFormular(TFormular* form)
{
    eigeneKopie(fFormular, form);
    formularAnzeigen();
    UpdateState(false);
}

void TfmDruckenD::setFormAuswahl(bool v)
{
    fFormAuswahl = v;
    UpdateState(false);
}

void TfmDruckenD::formularAnzeigen()
{
    static const QString herkunft[] = {QStringLiteral("Standard"), QStringLiteral("Global"), QStringLiteral("Spezifisch")};
    if (!fFormular) {
        edFormular->clear();
        lFormularBez->clear();
        return;
    }
    // The number selects the word in brackets: variant "Rechnung" with 1 shows "Rechnung
    // (Global)". Any value outside 0 to 2 leaves the brackets empty instead of reading past the
    // array.
    const int h = int(fFormular->LHerkunft_Nr());
    edFormular->setText(QString::number(int32_t(fFormular->fCode)));
    lFormularBez->setText(fFormular->LVariante().trimmed() + QStringLiteral(" (")
                          + (h >= 0 && h < 3 ? herkunft[h] : QString()) + QLatin1Char(')'));
}

void TfmDruckenD::formularCodeVerlassen()
{
    if (!fFormular || !fFormAuswahl)
        return;
    bool ok = false;
    const int32_t code = edFormular->text().trimmed().toInt(&ok);
    // Unreadable or unchanged input restores the display without a lookup or message.
    if (!ok || code == fFormular->fCode) {
        formularAnzeigen();
        return;
    }
    auto neu = std::make_unique<TFormular>();
    neu->GetPB()->SetStatusFilter({4, 9});
    // Only the code differs from the current form; category, language, list and origin stay, so
    // the search cannot leave the current list.
    neu->SetKeyCode(fFormular->LKategorie_Nr(), fFormular->fSprache_ID, fFormular->fListen_ID, code,
                    fFormular->LHerkunft_Nr());
    neu->GetPB()->Get(5);
    if (neu->GetPB()->status() != 0) {
        formularAnzeigen();
        UiServices().MessageDlg(QStringLiteral("Ein Druckformular mit dem Code %1 gibt es für diese Liste nicht.").arg(code),
                                mtError, mbOKOnly, 0);
        return;
    }
    // A form with a printer of its own prints there; one on the default printer keeps the
    // printer chosen before.
    const QString drucker = neu->Formulardrucker().trimmed();
    const QString schacht = neu->LSchachtBez(1);
    // Must run before the form is replaced, because the profile's name contains the list and code
    // of the form; afterwards the old options would go to the new form.
    speicherePdfOptionen();
    fFormular = std::move(neu);
    if (!drucker.isEmpty() && drucker != kStandarddrucker && fDruckmedium == dmDrucker) {
        setTreiber(drucker);
        // The tray can only be looked up after setTreiber, which refills the list for the new
        // printer. An unknown tray leaves the blank entry selected.
        const int i = cbSchacht->findText(schacht);
        if (i >= 0)
            cbSchacht->setCurrentIndex(i);
    }
    formularAnzeigen();
    // The new form's manager first: its text file decides the formats offered.
    if (OnFormularGewechselt)
        OnFormularGewechselt(*fFormular);
    // Emptied so that UpdateState(false) fills it again and, if no other source gives a value,
    // loads the options stored for the new form.
    edAdressierung->clear();
    UpdateState(false);
}

// PDF options are kept per form: list 12 with code 3 gives "DruckOptionen_12_3". Text output, or
// no form at all, shares the one profile "DruckOptionen". Saving and loading must both use this
// name.
QString TfmDruckenD::pdfOptionenProfil() const
{
    if (dateiformat() == dfPDF && fFormular)
        return QStringLiteral("DruckOptionen_%1_%2").arg(int32_t(fFormular->fListen_ID)).arg(int32_t(fFormular->fCode));
    return QStringLiteral("DruckOptionen");
}

namespace {
// The addressing and the PDF box, as they stand in a profile: one "name<tab>value" line each.
const QString kOptAdressierung = QStringLiteral("edAdressierung");
const QString kOptPdfVerschl = QStringLiteral("cbPDFVerschl");
constexpr int kOptionenGruppe = 1;
} // namespace

void TfmDruckenD::speicherePdfOptionen()
{
    QStringList zeilen;
    // Only controls in use are written. A print to the printer, with the addressing hidden, thus
    // does not overwrite an address stored earlier; with no line at all the profile is left alone.
    if (edAdressierung->isEnabled() && !edAdressierung->isHidden())
        zeilen << kOptAdressierung + QLatin1Char('\t') + edAdressierung->text();
    if (cbPDFVerschl->isEnabled() && !cbPDFVerschl->isHidden())
        zeilen << kOptPdfVerschl + QLatin1Char('\t') + (cbPDFVerschl->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    if (!zeilen.isEmpty())
        ListenDruck::SpeichereProfilzeilen(kOptionenGruppe, pdfOptionenProfil(), zeilen);
}

void TfmDruckenD::ladePdfOptionen()
{
    fLadeOptionen = true;
    for (const QString& z : ListenDruck::LadeProfilzeilen(kOptionenGruppe, pdfOptionenProfil())) {
        // Lines without a tab and unknown names are skipped. The split is at the first tab, so a
        // value may contain further ones.
        const qsizetype tab = z.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QString name = z.left(tab), wert = z.mid(tab + 1);
        if (name == kOptAdressierung && edAdressierung->isEnabled())
            edAdressierung->setText(wert);
        else if (name == kOptPdfVerschl && cbPDFVerschl->isEnabled())
            cbPDFVerschl->setChecked(wert == QLatin1String("1"));
    }
    fLadeOptionen = false;
}

void TfmDruckenD::DoOk()
{
    speicherePdfOptionen();
    // F12 confirms with the cursor still in a field. Moving the focus to OK ends that editing, so
    // the field's editingFinished handler runs before the dialog closes.
    btOK->setFocus();
    accept();
}

void TfmDruckenD::druckerEinstellungen()
{
    const QString t = treiber();
    if (t.isEmpty() || t == QLatin1String("(laut Formular)"))
        return;
    QPrinter drucker;
    // A queue the system knows shows its driver's options; an address of a printer itself has
    // none there, its settings go through the dialog as they stand.
    const bool bekannt = Printerinfo::GetPrinterNames().contains(t);
    if (bekannt)
        drucker.setPrinterName(t);
    else
        drucker.setOutputFormat(QPrinter::PdfFormat);
    // The spin box is read directly, because exemplare() would give 1 for fax, e-mail, file and
    // preview.
    drucker.setCopyCount(seExemplare->value());
    drucker.setCollateCopies(cbSortiert->isChecked());
    drucker.setDuplex(!cbBeidseitig->isChecked() ? QPrinter::DuplexNone
                      : cbSpiegeln->isChecked()  ? QPrinter::DuplexShortSide
                                                 : QPrinter::DuplexLongSide);
    // A cancelled dialog leaves all settings here untouched.
    if (!UiServices().PrintDialog(&drucker, this))
        return;
    setExemplare(drucker.copyCount());
    cbSortiert->setChecked(drucker.collateCopies());
    // Only a queue's driver holds a duplex setting; without one the boxes keep theirs.
    if (bekannt) {
        const QPrinter::DuplexMode d = drucker.duplex();
        // Anything other than none or short edge, so also the driver's automatic mode, is taken as
        // the long edge, since the two boxes can express only these three states.
        setDuplex(d == QPrinter::DuplexNone        ? TDruckerEinrichtung::dpNone
                  : d == QPrinter::DuplexShortSide ? TDruckerEinrichtung::dpKurzeKante
                                                   : TDruckerEinrichtung::dpLangeKante);
    }
    UpdateState(false);
}

void TfmDruckenD::setParameter(const QStringList& namen, const QStringList& werte)
{
    auto* g = static_cast<QGridLayout*>(sbParameter->widget()->layout());
    // The list holds plain pointers to the edits deleted below, so it is emptied first.
    fCtrlList.clear();
    // takeAt hands over the layout item but not the widget in it, so both have to be deleted.
    // Taking index 0 each time empties the grid, as the rest moves up.
    while (QLayoutItem* it = g->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // "Segoe UI" where it is installed, else "Tahoma"; the values in bold.
    const bool segoe = QFontDatabase::hasFamily(QStringLiteral("Segoe UI"));
    const QFont beschriftung(segoe ? QStringLiteral("Segoe UI") : QStringLiteral("Tahoma"), segoe ? 10 : 8);
    QFont wert(segoe ? QStringLiteral("Segoe UI") : QStringLiteral("Tahoma"), segoe ? 9 : 8);
    wert.setBold(true);
    for (qsizetype i = 0; i < namen.size(); ++i) {
        auto* l = new QLabel(namen.at(i) + QLatin1Char(':'));
        l->setFont(beschriftung);
        // Missing values give empty fields, and values beyond the last name are ignored. The edits
        // are listed in the order of the names, which parameterWerte() relies on.
        auto* e = new QLineEdit(i < werte.size() ? werte.at(i) : QString());
        e->setFont(wert);
        e->setFixedSize(200, 21);
        e->setObjectName(QStringLiteral("edParameter%1").arg(i));
        l->setBuddy(e);
        g->addWidget(l, int(i), 0, Qt::AlignRight);
        g->addWidget(e, int(i), 1);
        fCtrlList.push_back(e);
    }
    // The tab exists only while there are parameters. removeTab does not delete the page, so it
    // can be added again for the next list.
    const int idx = pcSeiten->indexOf(tsParameter);
    if (!namen.isEmpty() && idx < 0)
        pcSeiten->addTab(tsParameter, QStringLiteral("Parameter"));
    else if (namen.isEmpty() && idx >= 0)
        pcSeiten->removeTab(idx);
}

QStringList TfmDruckenD::parameterWerte() const
{
    QStringList w;
    for (QLineEdit* e : fCtrlList)
        w << e->text();
    return w;
}

// Reads through the getters, which already apply the dialog's rules, such as one copy for a
// preview or an empty page range for all pages.
void TransferDruckInfo(TDruckInfo& di, const TfmDruckenD& dlg, bool empfaengerHatPasswort, bool mandantHatPasswort)
{
    di.Druckmedium = dlg.druckmedium();
    di.Bildschirm = dlg.bildschirm();
    di.Treiber = dlg.treiber();
    di.SetFormular(dlg.formular());
    di.Exemplare = dlg.exemplare();
    di.Sortiert = dlg.sortiert();
    di.Seiten = dlg.seiten();
    di.SetEmpfaenger(dlg.empfaenger());
    di.SetAnsprechpartner(dlg.ansprechpartner());
    di.Adressierung = dlg.adressierung();
    di.Dateiname = dlg.dateiname();
    di.Dateiformat = dlg.dateiformat();
    di.Via_SMTP = dlg.viaSMTP();
    di.DruckmediumLautAdresse = dlg.druckmediumLautAdresse();
    di.SetPrinter(dlg.printer());
    // The three states tell whose password applies: tsGrayed for the recipient's, tsChecked for
    // the client's. If both exist, the recipient's wins; if neither does, the result is
    // tsUnchecked even with the box ticked.
    if (dlg.pdfVerschluesseln())
        di.PDFVerschluesseln = empfaengerHatPasswort ? tsGrayed : mandantHatPasswort ? tsChecked : tsUnchecked;
    else
        di.PDFVerschluesseln = tsUnchecked;
}

void TransferToForm(const TDruckInfo& di, TfmDruckenD& dlg)
{
    dlg.setAdressierung(di.Adressierung);
    // The proposals have to be in place before the setters below that run UpdateState, which falls
    // back on them when the addressing is empty.
    dlg.InitFax = di.ErstesFax;
    dlg.InitEMail = di.ErsteEMail;
    dlg.setTreiber(di.Treiber);
    dlg.setSeiten(di.Seiten);
    dlg.setDateiname(di.Dateiname);
    dlg.setDateiformat(di.Dateiformat);
    dlg.setViaSMTP(di.Via_SMTP);
    dlg.setSortiert(di.Sortiert);
    // Has to follow setViaSMTP, which may switch to e-mail through mediumGewaehlt and so reset
    // fLautAdresse. Only true is passed on, because false would set the medium back to the
    // printer.
    if (di.DruckmediumLautAdresse)
        dlg.setDruckmediumLautAdresse(true);
    dlg.setFormular(di.Formular());
    // Comes after setViaSMTP, so that the job's own medium has the last word over the switch to
    // e-mail.
    dlg.setDruckmedium(di.Druckmedium);
    // A job without recipient leaves the dialog's as it is.
    if (di.Empfaenger())
        dlg.setEmpfaenger(di.Empfaenger());
    if (di.Ansprechpartner())
        dlg.setAnsprechpartner(di.Ansprechpartner());
    dlg.setExemplare(di.Exemplare);
    // The preview goes on top of the medium set above: switched on, it leaves fDruckmedium alone;
    // switched off, it returns to that medium's button.
    dlg.setBildschirm(di.Bildschirm);
    // tsChecked and tsGrayed both tick the box; whose password applies is decided again in
    // TransferDruckInfo.
    dlg.setPdfVerschluesseln(di.PDFVerschluesseln != tsUnchecked);
    dlg.UpdateState(false);
}
