/*
 * Lets the user choose the form layout of one evaluation row, by typing its number or by picking
 * it from a list. Load takes the row's structure id into fEAGliederung_ID, the edits are filled
 * from that id, and Save writes it back into the dialog's copy of the row. A typed number is
 * checked by KennzahlUebernehmen, both when the edit is left and on OK; fPrueft keeps these checks
 * from nesting, and fAbgelehnt tells DoOk that the first one already refused the number.
 */
#include "app/structureeditors/FEAGldAuswZeilenD.h"

#include "app/services/DialogKnoepfe.h"

#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/FCustBrowse.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QIntValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kAuswahlFehlt = QStringLiteral("Die Auswahl der Formularlayouts ist in dieser Version noch nicht verfügbar.");

// The root of the form layout with the number; none when there is no such layout.
std::unique_ptr<TBaseEAGliederung> formularlayout(int32_t nummer)
{
    auto g = std::make_unique<TBaseEAGliederung>();
    g->GetPB()->SetStatusFilter({4, 9});
    g->SetKeyCode(gtAuswertung, nummer, true);
    g->GetPB()->Curr();
    // Finding a record is not enough: it must also be a root and of kind gtAuswertung, or the
    // caller gets null.
    return g->GetPB()->status() == 0 && g->fIstRoot && g->LArt_Nr() == gtAuswertung ? std::move(g) : nullptr;
}

} // namespace

TfmEAGldAuswZeilenD::TfmEAGldAuswZeilenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEAGldAuswZeilenD"));
    setWindowTitle(QStringLiteral("Kennzahlenauswertung Zeile"));
    edKennzahl = new TCustomSpeedEdit(this);
    edKennzahl->setObjectName(QStringLiteral("edKennzahl"));
    edKennzahl->setMaxLength(9);
    // Nine digits at most, so the number fits an int32_t. An emptied edit is not acceptable input
    // to the validator, so editingFinished stays silent for it and the empty number is taken over
    // on OK.
    edKennzahl->setValidator(new QIntValidator(0, 999999999, edKennzahl));
    edKennzahlBez = new QLineEdit(this);
    edKennzahlBez->setObjectName(QStringLiteral("edKennzahlBez"));
    edKennzahlBez->setReadOnly(true);
    edKennzahlBez->setFocusPolicy(Qt::NoFocus);
    auto* lbKennzahl = new QLabel(QStringLiteral("Kennzahl:"), this);
    lbKennzahl->setBuddy(edKennzahl);
    auto* g = new QGridLayout;
    g->addWidget(lbKennzahl, 0, 0);
    g->addWidget(edKennzahl, 0, 1);
    g->addWidget(edKennzahlBez, 0, 2);
    g->setColumnStretch(2, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addStretch();
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, l);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    activeControls->activeAtNew = edKennzahl;
    activeControls->activeAtChange = edKennzahl;

    edKennzahl->onSelect = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(this, [this] { KennzahlAuswaehlen(); }); });
    ConnectGuarded(edKennzahl, &QLineEdit::editingFinished, [this] {
        // Leaving by the cancel button or Esc, or as the dialog closes, takes nothing over.
        if (QApplication::focusWidget() != nbCancel && isVisible() && ModalResult() == mrNone)
            KennzahlUebernehmen();
    });
    resize(460, 120);
}

TfmEAGldAuswZeilenD::~TfmEAGldAuswZeilenD() = default;

TEAGldAuswZeileEx* TfmEAGldAuswZeilenD::Getitm()
{
    // Created on demand, so Load and Save also work when Setitm was never called.
    if (!fItm)
        fItm = std::make_unique<TEAGldAuswZeileEx>();
    return fItm.get();
}

void TfmEAGldAuswZeilenD::Setitm(const TEAGldAuswZeileEx* zeile)
{
    if (!zeile) {
        fItm.reset();
        return;
    }
    // Assigns into the existing object, so a pointer from an earlier Getitm stays valid; only
    // passing null invalidates it.
    Getitm()->Assign(*zeile);
}

void TfmEAGldAuswZeilenD::Load()
{
    TFormBaseDetail::Load();
    fEAGliederung_ID = Getitm()->EAGliederung_ID;
    KennzahlZeigen();
}

void TfmEAGldAuswZeilenD::Save()
{
    TFormBaseDetail::Save();
    TEAGldAuswZeileEx* z = Getitm();
    // A structure lent with the row belongs to the row's old choice.
    if (z->EAGliederung_ID != fEAGliederung_ID)
        z->Gliederung = nullptr;
    z->EAGliederung_ID = fEAGliederung_ID;
}

void TfmEAGldAuswZeilenD::DoOk()
{
    // A typed number that names no form layout keeps the dialog open, also when leaving the
    // number for the button already refused it (the edit then shows the row's layout again).
    fAbgelehnt = false;
    // If the number edit has the focus, this runs its editingFinished handler before setFocus
    // returns. Example: the row has layout 10 and 77 is refused; the edit shows 10 again, which
    // the check below would accept, so fAbgelehnt has to stop it.
    if (nbOk->isVisible() && CanFocus(nbOk))
        nbOk->setFocus();
    if (fAbgelehnt || !KennzahlUebernehmen())
        return;
    // One row at a time: OK hands a new row back instead of starting the next one.
    if (mode() == dmNew)
        SetMode(dmNewAndGoBack);
    TFormBaseDetail::DoOk();
}

void TfmEAGldAuswZeilenD::KennzahlZeigen()
{
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    // Id 0 or a record that can't be read leaves both edits empty; the comma expression reads only
    // for an id other than 0.
    const bool da = fEAGliederung_ID != 0 && (g.SetKeyID(fEAGliederung_ID), g.GetPB()->Curr(), g.GetPB()->status() == 0);
    const QSignalBlocker b(edKennzahl);
    edKennzahl->setText(da ? QString::number(g.fPosIndex) : QString());
    edKennzahlBez->setText(da ? g.LBezeichnung() : QString());
}

TFormClass& TfmEAGldAuswZeilenD::AuswahlBrowse()
{
    // One instance shared by all dialogs, handed out by reference so that an assignment installs
    // the list.
    static TFormClass browse;
    return browse;
}

bool TfmEAGldAuswZeilenD::KennzahlUebernehmen()
{
    // The list or a message opened below takes the focus from the edit and can bring the handler
    // back in here. The nested call changes nothing and leaves the decision to the outer one.
    if (fPrueft)
        return true;
    fPrueft = true;
    const auto ende = qScopeGuard([this] { fPrueft = false; });
    const QString text = edKennzahl->text().trimmed();
    // An empty number is a valid choice: the row then has no layout.
    if (text.isEmpty()) {
        fEAGliederung_ID = 0;
        KennzahlZeigen();
        return true;
    }
    bool ok = false;
    const int32_t nummer = text.toInt(&ok);
    if (auto g = ok ? formularlayout(nummer) : nullptr) {
        fEAGliederung_ID = g->fID;
        KennzahlZeigen();
        return true;
    }
    // Another number is chosen in the list of form layouts; the row keeps its layout otherwise.
    const int32_t vorher = fEAGliederung_ID;
    // Returns no result, so success is read from the id: with 5 before, picking 8 is accepted,
    // while a cancelled list leaves 5 and the number is refused.
    KennzahlAuswaehlen();
    if (fEAGliederung_ID != vorher && fEAGliederung_ID != 0)
        return true;
    KennzahlZeigen();
    edKennzahl->setFocus();
    fAbgelehnt = true;
    return false;
}

void TfmEAGldAuswZeilenD::KennzahlAuswaehlen()
{
    if (AuswahlBrowse().IsNull()) {
        UiServices().MessageDlg(kAuswahlFehlt, mtInformation, mbOKOnly, 0);
        return;
    }
    std::unique_ptr<TFormBaseBrowse> b(TFormBaseBrowse::CreateAsSelect(AuswahlBrowse(), nullptr, bsSelectCombo));
    auto* cb = dynamic_cast<TFormCustomBrowse*>(b.get());
    // Opens the list directly below the edit, at the edit's width.
    if (!cb || cb->ShowModalAndSelect(QRect(edKennzahl->mapToGlobal(QPoint(0, edKennzahl->height())), edKennzahl->size())) != mrOk)
        return;
    const std::unique_ptr<TRecord> r = cb->CreateSelectedRec();
    // The picked record must pass the same test as a typed number; otherwise the id stays as it
    // was.
    if (auto* g = dynamic_cast<TBaseEAGliederung*>(r.get()); g && g->fIstRoot && g->LArt_Nr() == gtAuswertung)
        fEAGliederung_ID = g->fID;
    KennzahlZeigen();
}
