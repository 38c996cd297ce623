/*
 * Asks for a VAT payment date and the return line it belongs to, in one of two variants, and
 * writes the answer into the account movement FKB. FormShow needs FKB and fUstDatum set
 * beforehand; it derives the nation from the movement's tax office and, with the VAT kind, uses it
 * for every lookup of a line. The radio buttons decide which pair of date and line is enabled and
 * later read. nbOKClick checks the entry, changes the movement and, for certain accounts,
 * remembers the chosen variant for the next time.
 */
#include "app/booking/FUstEntr.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlOP.h"

#include "app/masterdata/FUVADetailB.h"
#include "datamodel/records/DMandantKlUVA.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FormStates.h"
#include "app/services/QxrLib.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDataStream>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Key of the remembered variant, used for both loading and saving; under another name the stored
// choice would no longer be found.
const QString ustEntrProfil = QStringLiteral("fmUstEntr");

// The UVA detail of a code within a nation and VAT kind; 0 for none.
int32_t ustEntrDetail(const QString& nation, TMwstart art, int32_t code)
{
    TBaseUVADetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyCode(nation, art, code);
    d.GetPB()->Curr();
    return d.GetPB()->status() == 0 ? int32_t(d.fID) : 0;
}

} // namespace

TfmUstEntr::TfmUstEntr(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmUstEntr"));
    setWindowTitle(QStringLiteral("UST-Entrichtungsdatum"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    rbUstAlt = new QRadioButton(QStringLiteral("\"&Alte\" Methode (UVA-Kennzeichen 061)"), this);
    rbUstAlt->setObjectName(QStringLiteral("rbUstAlt"));
    rbUstNeu = new QRadioButton(QStringLiteral("Abgabenkonto vorhanden (UVA-Kz 083)"), this);
    rbUstNeu->setObjectName(QStringLiteral("rbUstNeu"));
    edUstDatum = new TCustomDateEdit(this);
    edUstDatum->setObjectName(QStringLiteral("edUstDatum"));
    edUstDatumNeu = new TCustomDateEdit(this);
    edUstDatumNeu->setObjectName(QStringLiteral("edUstDatumNeu"));
    edUVADetailAlt = new TMkSpeedEdit(this);
    edUVADetailAlt->setObjectName(QStringLiteral("edUVADetailAlt"));
    edUVADetailNeu = new TMkSpeedEdit(this);
    edUVADetailNeu->setObjectName(QStringLiteral("edUVADetailNeu"));
    for (TMkSpeedEdit* ed : {edUVADetailAlt, edUVADetailNeu})
        DetailAuswahl(ed);
    const auto zeile = [&](int r, const QString& text, QWidget* ed) {
        auto* l = new QLabel(text, this);
        l->setBuddy(ed);
        grid->addWidget(l, r, 1);
        grid->addWidget(ed, r, 2);
    };
    grid->addWidget(rbUstAlt, 0, 0, 1, 3);
    zeile(1, QStringLiteral("&UST Entrichtungsdatum:"), edUstDatum);
    zeile(2, QStringLiteral("UVA-Detail:"), edUVADetailAlt);
    grid->addWidget(rbUstNeu, 3, 0, 1, 3);
    zeile(4, QStringLiteral("E&infuhrdatum:"), edUstDatumNeu);
    zeile(5, QStringLiteral("UVA-Detail:"), edUVADetailNeu);
    layout->addLayout(grid);
    cbKammerumlagebereit = new QCheckBox(QStringLiteral("Kammerumlagebefreit"), this);
    cbKammerumlagebereit->setObjectName(QStringLiteral("cbKammerumlagebereit"));
    layout->addWidget(cbKammerumlagebereit);
    auto* knoepfe = new QHBoxLayout;
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbrechen);
    layout->addLayout(knoepfe);
    auto* miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    miAbbrechen->setShortcutContext(Qt::WindowShortcut);
    addAction(miAbbrechen);
    const auto abbrechen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, abbrechen);
    ConnectGuarded(miAbbrechen, &QAction::triggered, abbrechen);
    ConnectGuarded(rbUstAlt, &QRadioButton::clicked, [this] { rbUstClick(); });
    ConnectGuarded(rbUstNeu, &QRadioButton::clicked, [this] { rbUstClick(); });
}

TfmUstEntr::~TfmUstEntr() = default;

// Wires a field so that picking works on the same key as typing: nation, VAT kind and code. The
// lambdas read fNationCode and FKB when they run, so the constructor may call this before either
// is set.
void TfmUstEntr::DetailAuswahl(TMkSpeedEdit* ed)
{
    ed->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TUVADetail::StaticClass(); };
    ed->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmUVADetailB>(); };
    ed->onGetKey = [this, ed](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        // Text that isn't a number becomes code 0 here, and without a movement the kind is
        // maKeine, so building the key can't fail.
        TBaseUVADetail::MakeKeyCode(keyNo, key, fNationCode, FKB ? FKB->LMwst_Art_Nr() : maKeine, ed->text().trimmed().toInt());
    };
    // The list offers only the lines of the movement's return: its nation and VAT kind.
    ed->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* ub = qobject_cast<TfmUVADetailB*>(b)) {
            ub->SetFuerNation(fNationCode);
            if (FKB)
                ub->SetFuerMwstArt(FKB->LMwst_Art_Nr());
        }
    };
    // A typed code is looked up at OK, which names a missing one; leaving the field opens nothing.
    ed->OnExit = TNotifyEvent(this, this, [](QObject*) { });
    ed->onSelect = TNotifyEvent(this, this, [this, ed](QObject*) {
        // The field receives the code of the picked line, not its ID; nbOKClick later turns the
        // code back into an ID.
        if (ed->SelectRecord(srSelectCombo) && ed->SelectedRecord())
            DetailAnzeigen(ed, int32_t(static_cast<TBaseUVADetail*>(ed->SelectedRecord())->fID));
    });
}

// Shows the code of a line given by ID. An ID that can't be read empties the field, which
// nbOKClick then refuses.
void TfmUstEntr::DetailAnzeigen(QLineEdit* ed, int32_t detailID)
{
    TBaseUVADetail d;
    ed->setText(OPLiesID(d, detailID) ? QString::number(int32_t(d.fCode)) : QString());
}

// Turns the typed code into the line's ID, with 0 for anything unusable. "061" is read as decimal
// 61, while "61x" isn't a number and gives 0, as does a code that doesn't exist for this nation
// and VAT kind.
int32_t TfmUstEntr::UVADetailZu(QLineEdit* ed) const
{
    bool ok = false;
    const int32_t code = ed->text().trimmed().toInt(&ok);
    if (!ok || !FKB)
        return 0;
    return ustEntrDetail(fNationCode, FKB->LMwst_Art_Nr(), code);
}

void TfmUstEntr::FormShow()
{
    TFormBase::FormShow();
    // The rest of the method reads the movement without further tests, so it must be set before
    // the window is shown.
    Assert(FKB != nullptr, QStringLiteral("Assertion fehlgeschlagen"));
    TBaseHausfinanzamt hfa;
    const bool mitHfa = OPLiesID(hfa, FKB->fMwst_Hausf_ID);
    // Has to be set before the calls of ustEntrDetail below, which search within this nation.
    fNationCode = mitHfa ? hfa.LNation_Code() : QString();
    // The exemption counts only from its start date on.
    const TDateTime befreitAb = mitHfa ? hfa.LKU_Befreiung_Ab() : TDateTime();
    // The start day itself counts: with a start on 1 July, a payment date of 30 June gives no
    // exemption and 1 July does. A start date of 0 means none is entered.
    const bool befreiung = mitHfa && befreitAb.Value() != 0.0 && befreitAb <= fUstDatum;
    // Without an exemption the box is cleared as well as disabled, and nbOKClick then stores false
    // in the movement.
    cbKammerumlagebereit->setEnabled(befreiung);
    cbKammerumlagebereit->setChecked(befreiung && bool(FKB->fKammerumlagebefreit));

    edUstDatum->SetAsDateTime(fUstDatum);
    edUstDatumNeu->SetAsDateTime(fUstDatum);

    const TMwstart art = FKB->LMwst_Art_Nr();
    // If this line exists, the movement's present line decides the variant: the same ID selects
    // the old method, any other the new one. If it doesn't exist, no button is selected here and
    // the field shows the movement's own line.
    const int32_t alt = ustEntrDetail(fNationCode, art, 5);
    if (alt != 0) {
        DetailAnzeigen(edUVADetailAlt, alt);
        (FKB->fUVA_Detail_ID == alt ? rbUstAlt : rbUstNeu)->setChecked(true);
    } else
        DetailAnzeigen(edUVADetailAlt, FKB->fUVA_Detail_ID);
    const int32_t neu = ustEntrDetail(fNationCode, art, 6);
    // Falls back to the movement's present line when the nation and VAT kind have no line with
    // this code.
    DetailAnzeigen(edUVADetailNeu, neu != 0 ? neu : int32_t(FKB->fUVA_Detail_ID));
    // Runs after the choice made from the movement, so a remembered variant overrides it.
    if (MitProfil())
        ProfilLaden();
    // setChecked doesn't emit clicked, so the handler is called by hand to bring the fields into
    // line with the buttons.
    rbUstClick();
}

// With no button selected, all four fields stay disabled and the focus doesn't move.
void TfmUstEntr::rbUstClick()
{
    const bool alt = rbUstAlt->isChecked();
    const bool neu = rbUstNeu->isChecked();
    edUstDatum->setEnabled(alt);
    edUVADetailAlt->setEnabled(alt);
    edUstDatumNeu->setEnabled(neu);
    edUVADetailNeu->setEnabled(neu);
    // Follows the enabling above, because a disabled widget can't take the focus.
    if (alt)
        edUstDatum->setFocus(Qt::OtherFocusReason);
    else if (neu)
        edUstDatumNeu->setFocus(Qt::OtherFocusReason);
}

void TfmUstEntr::nbOKClick()
{
    // Takes the focus out of the field being edited, so that its handling of focus loss is done
    // before the values are read.
    nbOK->setFocus(Qt::OtherFocusReason);
    const bool alt = rbUstAlt->isChecked();
    if (!alt && !rbUstNeu->isChecked()) {
        QxrLib::FehlerMeldung(QStringLiteral("UVA-Detail muss ausgewählt werden!"));
        return;
    }
    QLineEdit* feld = alt ? edUVADetailAlt : edUVADetailNeu;
    // Nothing has been written so far; a code that can't be resolved leaves fUstDatum and the
    // movement as they were.
    const int32_t detail = UVADetailZu(feld);
    if (feld->text().trimmed().isEmpty() || detail == 0) {
        QxrLib::FehlerMeldung(QStringLiteral("UVA-Detail muss ausgewählt werden!"));
        feld->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the date of the selected variant is taken. The movement is changed in memory, and no
    // write call follows in this method.
    fUstDatum = (alt ? edUstDatum : edUstDatumNeu)->GetAsDateTime();
    FKB->fUVA_Detail_ID = detail;
    FKB->fKammerumlagebefreit = cbKammerumlagebereit->isChecked();
    if (MitProfil())
        ProfilSpeichern();
    SetModalResult(mrOk);
}

// True only for a movement on a kaSachkonto account whose ledger account is also entered as a VAT
// collective account. For other movements the variant is neither loaded nor remembered.
bool TfmUstEntr::MitProfil() const
{
    TBaseKonto konto;
    if (!FKB || !OPLiesID(konto, FKB->fKonto_ID) || konto.LKontoart_Nr() != kaSachkonto || konto.fSachkonto_ID == 0)
        return false;
    TBaseMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyRSachkonto(konto.fSachkonto_ID);
    s.GetPB()->Get(9);
    // A successful read isn't enough: the record found is compared with the ledger account, so
    // that a neighbouring key entry doesn't count as a match.
    return s.GetPB()->status() == 0 && s.fSachkonto_ID == konto.fSachkonto_ID;
}

void TfmUstEntr::ProfilLaden()
{
    if (!PersistentFormStates)
        return;
    TFormState* st = PersistentFormStates->Find(ustEntrProfil);
    if (!st)
        return;
    QBuffer& b = st->GetCustomInfo();
    // Two bytes are expected, one for each button. Shorter content is ignored, and the choice made
    // in FormShow stands.
    if (b.data().size() < 2)
        return;
    const QByteArray d = b.data();
    // Qt ignores unchecking the selected button of an exclusive group, so the byte holding 1 does
    // the work. With 0 and 1 stored, the first call may have no effect, and the second selects the
    // new method and thereby clears the old one.
    rbUstAlt->setChecked(d[0] != 0);
    rbUstNeu->setChecked(d[1] != 0);
}

void TfmUstEntr::ProfilSpeichern()
{
    if (!PersistentFormStates)
        return;
    QBuffer& b = PersistentFormStates->GetFormState(ustEntrProfil)->GetCustomInfo();
    QByteArray d(2, '\0');
    d[0] = rbUstAlt->isChecked() ? 1 : 0;
    d[1] = rbUstNeu->isChecked() ? 1 : 0;
    // Replaces the whole content, so it is exactly the two bytes ProfilLaden expects; the new
    // method is stored as 0 and 1.
    b.buffer() = d;
}
