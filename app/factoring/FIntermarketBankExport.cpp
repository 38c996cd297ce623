/*
 * Builds and runs a modeless dialog that edits the settings of a TFactoringExportMgr and starts
 * its export. The constructor creates the widgets and restores the remembered format from the user
 * profile; then load() copies the manager's configuration for that format into the fields and
 * adjust() overrules what the format fixes. On OK, Validate() checks the input and Save() copies
 * the fields back into the manager, runs it and shows its result. A self-clearing pointer tracks
 * the one open window, which the main menu reaches through the command registered by
 * Installieren().
 */
#include "app/factoring/FIntermarketBankExport.h"

#include "app/auditexport/EinzelFenster.h"
#include "app/factoring/FactoringExport.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBaseStamm.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/SelectDirectory.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Returned by reference so that the opening helper works on the same pointer that Offen() reads.
// As a QPointer it turns null by itself when the window is deleted, so closing needs no reset
// here.
QPointer<TfmIntermarketBankExport>& fenster()
{
    static QPointer<TfmIntermarketBankExport> f;
    return f;
}

// Hands the widget back with its own type, so creating, naming and assigning it fit into one
// expression.
template <class W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// "a/b" becomes "a/b/", while "a/b/" stays as it is. An empty folder stays empty, because a lone
// slash would mean the root directory. Backslashes are not recognised as an ending, which is why
// Save() converts the separators first.
QString mitTrenner(const QString& ordner) { return ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/'; }

} // namespace

TfmIntermarketBankExport::TfmIntermarketBankExport(QWidget* owner) : TFormBaseDetail(owner), fMgr(std::make_unique<TFactoringExportMgr>())
{
    fIsModless = true;
    setObjectName(QStringLiteral("fmIntermarketBankExport"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    box->addLayout(form);

    edZiel = benannt(new QLineEdit(this), "edZiel");
    nbZiel = benannt(new QPushButton(QStringLiteral("..."), this), "nbZiel");
    nbZiel->setFocusPolicy(Qt::NoFocus);
    auto* zielZeile = new QHBoxLayout;
    zielZeile->addWidget(edZiel, 1);
    zielZeile->addWidget(nbZiel);
    form->addRow(QStringLiteral("&Zielverzeichnis:"), zielZeile);

    edStartID = benannt(new QLineEdit(this), "edStartID");
    lbStartID = new QLabel(QStringLiteral("StartID:"), this);
    form->addRow(lbStartID, edStartID);
    // load() fills this field, but it stays out of sight and Save() does not read it back.
    edStartID->hide();
    lbStartID->hide();

    gxFormat = benannt(new QGroupBox(QStringLiteral("Format:"), this), "gxFormat");
    auto* fl = new QHBoxLayout(gxFormat);
    rbFormatRaiffeisen = benannt(new QRadioButton(QStringLiteral("Raiffeisen"), gxFormat), "rbFormatRaiffeisen");
    rbIntermarket = benannt(new QRadioButton(QStringLiteral("Intermarket"), gxFormat), "rbIntermarket");
    fl->addWidget(rbFormatRaiffeisen);
    fl->addWidget(rbIntermarket);
    rbFormatRaiffeisen->setChecked(true);
    form->addRow(gxFormat);

    // Radio buttons exclude one another per parent widget: gxFormat holds the format pair and this
    // plain widget the export pair, so a choice in one pair leaves the other alone.
    auto* art = new QWidget(this);
    auto* al = new QHBoxLayout(art);
    al->setContentsMargins(0, 0, 0, 0);
    rbErstexport = benannt(new QRadioButton(QStringLiteral("Erstexport/Offene OP"), art), "rbErstexport");
    rbFolgeexport = benannt(new QRadioButton(QStringLiteral("Folgeexport"), art), "rbFolgeexport");
    al->addWidget(rbErstexport);
    al->addWidget(rbFolgeexport);
    rbErstexport->setChecked(true);
    rbFolgeexport->setEnabled(false);
    form->addRow(art);

    cbStammdaten = benannt(new QCheckBox(QStringLiteral("Stammdaten"), this), "cbStammdaten");
    cbStammdaten->hide();
    edKtonrBeiBank = benannt(new QLineEdit(this), "edKtonrBeiBank");
    form->addRow(QStringLiteral("&Ktonr bei Bank:"), edKtonrBeiBank);
    cbFileWithDate = benannt(new QCheckBox(QStringLiteral("Dateiname mit &Datum"), this), "cbFileWithDate");
    form->addRow(cbFileWithDate);
    cbZessionsbank = benannt(new QCheckBox(QStringLiteral("nur Kunden mit &Zessionsbank"), this), "cbZessionsbank");
    form->addRow(cbZessionsbank);
    cbNurVerarbeitete = benannt(new QCheckBox(QStringLiteral("nur verarbeitete OP"), this), "cbNurVerarbeitete");
    cbNurVerarbeitete->setEnabled(false);
    form->addRow(cbNurVerarbeitete);
    edNeuAb = benannt(new TDateEdit(this), "edNeuAb");
    // Empty is a valid value here and the one the window starts with. load() leaves this field
    // alone, so a date typed in survives a change of format.
    edNeuAb->SetEmptyDate(true);
    edNeuAb->SetAsDateTime(TDateTime());
    edNeuAb->setToolTip(QStringLiteral("Datum letzter Export, normalerweise LEER lassen!!"));
    form->addRow(QStringLiteral("neu &ab:"), edNeuAb);
    edHausbank = benannt(new QLineEdit(this), "edHausbank");
    edHausbank->setMaxLength(5);
    edHausbankBez = benannt(new QLineEdit(this), "edHausbankBez");
    edHausbankBez->setReadOnly(true);
    edHausbankBez->setFocusPolicy(Qt::NoFocus);
    auto* hbZeile = new QHBoxLayout;
    hbZeile->addWidget(edHausbank);
    hbZeile->addWidget(edHausbankBez, 1);
    form->addRow(QStringLiteral("&Hausbank:"), hbZeile);
    cbFremdwaehrung = benannt(new QCheckBox(QStringLiteral("&Fremdwährung separat"), this), "cbFremdwaehrung");
    form->addRow(cbFremdwaehrung);

    nbOk = benannt(new QPushButton(QStringLiteral("&OK"), this), "nbOk");
    nbOk->setDefault(true);
    nbCancel = benannt(new QPushButton(QStringLiteral("Abbrechen"), this), "nbCancel");
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);
    setTabOrder(nbOk, nbCancel);
    setTabOrder(nbCancel, edZiel);

    auto* pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pmPopup"));
    // Creates one menu entry with its key. The action is added to the window as well as to the
    // popup menu, since the key must also work while the menu is closed.
    auto befehl = [this, pm](const char* name, const QString& text, Qt::Key key, std::function<void()> f) {
        QAction* a = pm->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, f);
    };
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, pm](const QPoint& p) { pm->popup(mapToGlobal(p)); });
    befehl("miOK", QStringLiteral("&OK"), Qt::Key_F12, [this] { DoOk(); });
    befehl("miAbbrechen", QStringLiteral("&Abbrechen"), Qt::Key_Escape, [this] { DoCancel(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbZiel, &QPushButton::clicked, [this] { zielWaehlen(); });
    // clicked comes from the user, not from setChecked(), so restoring the profile or filling the
    // fields does not start a reload. A click replaces the settings shown with those stored for
    // the chosen format; entries not yet saved are lost.
    for (QRadioButton* rb : {rbFormatRaiffeisen, rbIntermarket})
        ConnectGuarded(rb, &QRadioButton::clicked, [this] {
            if (fSperre == 0) {
                load();
                adjust();
            }
        });
    ConnectGuarded(cbZessionsbank, &QCheckBox::clicked, [this] { adjust(); });
    StammAuswahlTaste(edHausbank, [this] { hausbankWaehlen(); });
    ConnectGuarded(edHausbank, &QLineEdit::editingFinished, [this] { hausbankAnzeigen(); });

    // The format last used by this user comes back with the window.
    fProfil = std::make_unique<TPropCollector>(QStringLiteral("IntermarketBankExport"), true);
    // The closing 1 is the same number that Load({1}) and Save({1}) pass. With "0" stored for
    // Raiffeisen and "1" for Intermarket, Qt ignores unchecking the checked button of the pair,
    // and checking the other one then makes the switch, so the order of the two entries does not
    // matter.
    fProfil->Add(
        QStringLiteral("rbFormatRaiffeisen.Checked"), [this] { return rbFormatRaiffeisen->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
        [this](const QString& v) { rbFormatRaiffeisen->setChecked(v == QStringLiteral("1")); }, 1);
    fProfil->Add(
        QStringLiteral("rbIntermarket.Checked"), [this] { return rbIntermarket->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
        [this](const QString& v) { rbIntermarket->setChecked(v == QStringLiteral("1")); }, 1);
    // While fSperre is above zero the format buttons do not reload. The guard lowers it again even
    // if loading the profile throws; otherwise the buttons would stay without effect.
    ++fSperre;
    {
        auto frei = qScopeGuard([this] { --fSperre; });
        fProfil->Load({1});
    }
    // Must follow the profile, because load() takes the format from the radio buttons. adjust()
    // comes last, as it overrules some of the values load() has set.
    load();
    adjust();
    resize(520, sizeHint().height());
}

// Defined here because the header merely declares the types behind the two unique_ptr members, and
// deleting them needs the full definitions.
TfmIntermarketBankExport::~TfmIntermarketBankExport() = default;

// Fills the fields from the configuration of the checked format. It is also the place where the
// manager gets its Format: Save() does not set it again, so a change of format has to pass through
// here before a run.
void TfmIntermarketBankExport::load()
{
    fMgr->Format = rbIntermarket->isChecked() ? fbexIntermarket : fbexRaiffeisen;
    fMgr->LoadConfig();
    edStartID->setText(QString::number(fMgr->StartID));
    (fMgr->StartID != 0 ? rbFolgeexport : rbErstexport)->setChecked(true);
    cbStammdaten->setChecked(fMgr->MitStammdaten);
    edKtonrBeiBank->setText(fMgr->KtonrBeiBank);
    cbFileWithDate->setChecked(fMgr->FileWithDate);
    cbNurVerarbeitete->setChecked(fMgr->NurVerarbeitete);
    cbFremdwaehrung->setChecked(fMgr->FremdwaehrungSeparat);
    // An empty Ziel is taken as having no stored target. The default then hangs on
    // ProgExportOrdner: "/data/export" gives "/data/export/Factoring/", and the limit to customers
    // with a Zessionsbank is switched on.
    if (!fMgr->Ziel.isEmpty()) {
        edZiel->setText(fMgr->Ziel);
        cbZessionsbank->setChecked(fMgr->NurMitZessionsbank);
    } else {
        edZiel->setText(mitTrenner(mitTrenner(ProgExportOrdner) + QStringLiteral("Factoring")));
        cbZessionsbank->setChecked(true);
    }
    edHausbank->setText(fMgr->Hausbank_Code != 0 ? QString::number(fMgr->Hausbank_Code) : QString());
    hausbankAnzeigen();
}

// Brings the fields in line with the format and with cbZessionsbank. Erstexport is checked again
// even if load() chose Folgeexport for a StartID other than 0. The account number can be edited
// for Raiffeisen, the separate foreign currency for Intermarket, where it also starts ticked.
void TfmIntermarketBankExport::adjust()
{
    const bool intermarket = rbIntermarket->isChecked();
    rbErstexport->setChecked(true);
    rbFolgeexport->setEnabled(false);
    edStartID->hide();
    lbStartID->hide();
    cbNurVerarbeitete->setEnabled(false);
    edKtonrBeiBank->setEnabled(!intermarket);
    cbFremdwaehrung->setEnabled(intermarket);
    cbFremdwaehrung->setChecked(intermarket);
    SecuritysafeSetEnabled(edHausbank, cbZessionsbank->isChecked());
}

void TfmIntermarketBankExport::zielWaehlen()
{
    // The field is written only when the dialog returns true, so a cancelled choice keeps the old
    // target.
    QString ordner = edZiel->text();
    if (SelectDirectoryEx(QStringLiteral("Ziel"), QString(), ordner, true, this))
        edZiel->setText(mitTrenner(ordner));
}

// Opens the list at the code typed so far; text that is no number counts as 0. Without a selection
// the record is null and the code stays.
void TfmIntermarketBankExport::hausbankWaehlen()
{
    if (!edHausbank->isEnabled())
        return;
    std::unique_ptr<TfmHausbankB> liste(TFormBase::CreateForm<TfmHausbankB>());
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseHausbank::MakeKeyCode(k, key, edHausbank->text().trimmed().toInt());
    if (std::unique_ptr<TRecord> r = StammListeWaehlen(liste.get(), edHausbank, k, key))
        edHausbank->setText(QString::number(static_cast<TBaseHausbank*>(r.get())->fCode));
    // setText() does not emit editingFinished, so the name has to be refreshed by hand.
    hausbankAnzeigen();
}

// Shows the name for the typed code: blank for an empty or non-numeric code, "?" when no record is
// found. A found record leads through fBank_ID to the name of the bank; if that bank cannot be
// read, the matchcode stands in.
void TfmIntermarketBankExport::hausbankAnzeigen()
{
    QString bez;
    const int code = edHausbank->text().trimmed().toInt();
    if (code != 0) {
        TBaseHausbank hb;
        hb.GetPB()->SetStatusFilter({4, 9});
        hb.SetKeyCode(code);
        hb.GetPB()->Get(5);
        if (hb.GetPB()->status() == 0) {
            TBaseBank bank;
            bez = LiesID(bank, hb.fBank_ID) ? bank.LBezeichnung_1().trimmed() : hb.LMatchcode().trimmed();
        } else {
            bez = QStringLiteral("?");
        }
    }
    edHausbankBez->setText(bez);
}

void TfmIntermarketBankExport::Validate()
{
    TFormBaseDetail::Validate();
    if (edZiel->text().trimmed().isEmpty()) {
        SetActiveControl(edZiel);
        throw EFactoringExport(QStringLiteral("Zielverzeichnis muss angegeben werden!"));
    }
    // An empty field passes and means no Hausbank. Anything typed must be a positive number: "12"
    // passes, while "0", "-3" and "12a" are refused, the last because toInt() yields 0 for it. The
    // focus is set before throwing, so the user lands on the wrong entry.
    if (!edHausbank->text().trimmed().isEmpty() && edHausbank->text().trimmed().toInt() <= 0) {
        SetActiveControl(edHausbank);
        throw EFactoringExport(QStringLiteral("Der Hausbank-Code \"%1\" ist keine Zahl.").arg(edHausbank->text().trimmed()));
    }
}

// Copies the fields into the manager before Start(), which works with these values. The separators
// are converted before the closing slash is added, so on Windows "C:\x\" ends as "C:/x/" and not
// with two different separators.
void TfmIntermarketBankExport::Save()
{
    TFormBaseDetail::Save();
    fMgr->StartID = -1;
    fMgr->Ziel = mitTrenner(QDir::fromNativeSeparators(edZiel->text().trimmed()));
    fMgr->KtonrBeiBank = edKtonrBeiBank->text().trimmed();
    fMgr->MitStammdaten = cbStammdaten->isChecked();
    fMgr->FileWithDate = cbFileWithDate->isChecked();
    fMgr->FremdwaehrungSeparat = cbFremdwaehrung->isChecked();
    fMgr->NurMitZessionsbank = cbZessionsbank->isChecked();
    fMgr->NurVerarbeitete = cbNurVerarbeitete->isChecked();
    fMgr->AbErfassungsDatumAlsNeu = edNeuAb->GetAsDateTime();
    fMgr->Hausbank_Code = edHausbank->text().trimmed().toInt();
    // The inner block ends the wait state before the message appears, and also when Start()
    // throws; in that case no result is shown.
    WaitStart();
    {
        auto stop = qScopeGuard([] { WaitStop(); });
        fMgr->Start();
    }
    UiServices().MessageDlg(fMgr->Info_Result(), mtInformation, mbOKOnly, 0);
}

void TfmIntermarketBankExport::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("Factoring-Bank Export"));
}

// The format is stored on closing, not in Save(), so remembering it does not depend on an export
// having run. caFree is set after the base class call so that its choice cannot replace it; the
// window is then deleted and fenster() becomes null.
void TfmIntermarketBankExport::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    TApplication::Instance().Guard(this, [this] { fProfil->Save({1}); });
    action = caFree;
}

TfmIntermarketBankExport* TfmIntermarketBankExport::Oeffnen() { return EinzelFensterOeffnen(fenster()); }

TfmIntermarketBankExport* TfmIntermarketBankExport::Offen() { return fenster().data(); }

namespace FactoringExport {

namespace {
const char kBefehl[] = "miExtrasExportFactoringBankExport";
}

// Installieren() and Entfernen() must use the same key, hence the shared constant. The main window
// handed to the command is not needed, since Oeffnen() manages the single window itself.
void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu*) { TfmIntermarketBankExport::Oeffnen(); });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl)); }

} // namespace FactoringExport
