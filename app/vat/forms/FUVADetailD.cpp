/*
 * Edits one detail line of the VAT return: nation, output or input tax, kind of tax account, code
 * and name. Radio buttons, combo box and record are kept in step by hand: user input writes the
 * side and the kind into the record, and the list of kinds is then rebuilt from the radio state
 * and the record. Unless the user is an internal admin, lines of Austria, Germany and Switzerland
 * open for viewing only and new ones are refused on validation.
 */
#include "app/vat/forms/FUVADetailD.h"

#include "app/masterdata/FUVADetailB.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/vat/forms/FFinanzamt.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>

#include <climits>

namespace {

// Output-tax kinds have short codes beginning with "U".
bool istUmsatzsteuerArt(int art) { return TUVADetail::SteuerArtShort(TSteuerkontoart(art)).startsWith(u'U'); }

std::unique_ptr<TRecord> nationZuID(int32_t id) { return StammRecordZuID(TNation::StaticClass(), id); }

} // namespace

// A nation that cannot be found counts as not protected. The country rule of the nation record
// decides, not its code.
bool UVADetailGeschuetzt(int32_t nationID)
{
    auto n = nationZuID(nationID);
    if (!n)
        return false;
    const TLandesregel r = static_cast<TBaseNation*>(n.get())->LInterne_Zuordnung_Nr();
    return r == lrOesterreich || r == lrDeutschland || r == lrSchweiz;
}

TfmUVADetailD::TfmUVADetailD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmUVADetailD"));
    setWindowTitle(QStringLiteral("UVA-Detail"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TUVADetail::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* n, TRecord* ziel) { static_cast<TUVADetail*>(ziel)->SNation(static_cast<TBaseNation*>(n)); };
    edNation->nachAenderung = [this] { codeVorschlagen(); };
    auto* arten = new QHBoxLayout;
    rbUmsatzsteuer = new QRadioButton(QStringLiteral("Umsatzsteuer"), pnClient);
    rbUmsatzsteuer->setObjectName(QStringLiteral("rbUmsatzsteuer"));
    rbVorsteuer = new QRadioButton(QStringLiteral("Vorsteuer"), pnClient);
    rbVorsteuer->setObjectName(QStringLiteral("rbVorsteuer"));
    arten->addWidget(rbUmsatzsteuer);
    arten->addWidget(rbVorsteuer);
    f->addRow(QString(), arten);
    // The clicked signal comes from the user and not from setChecked, so filling the form does not
    // mark it as changed.
    connect(rbUmsatzsteuer, &QRadioButton::clicked, this, [this] { artGewaehlt(maUmsatzsteuer); });
    connect(rbVorsteuer, &QRadioButton::clicked, this, [this] { artGewaehlt(maVorsteuer); });
    cbSteuerArt = new QComboBox(pnClient);
    cbSteuerArt->setObjectName(QStringLiteral("cbSteuerArt"));
    auto* lb = new QLabel(QStringLiteral("&Steuerart:"), pnClient);
    lb->setBuddy(cbSteuerArt);
    f->addRow(lb, cbSteuerArt);
    // The activated signal likewise leaves out setCurrentIndex, so the refill in
    // steuerArtenFuellen does not lead back here.
    connect(cbSteuerArt, &QComboBox::activated, this, [this] {
        SetDirtyData(true);
        const int art = steuerArt();
        Detail()->SSteuer_Art_Nr(TSteuerkontoart(art));
        // The kind of tax account decides output or input tax.
        const TMwstart mwst = art >= 0 && istUmsatzsteuerArt(art) ? maUmsatzsteuer : maVorsteuer;
        if (Detail()->fMwst_Art_ID == -1 || Detail()->LMwst_Art_Nr() != mwst) {
            Detail()->SMwst_Art_Nr(mwst);
            (mwst == maUmsatzsteuer ? rbUmsatzsteuer : rbVorsteuer)->setChecked(true);
            // Must follow setChecked, because the refill takes the side from the radio button.
            steuerArtenFuellen();
        }
    });
    edCode = StammFeld<TMkNumericEdit>(this, f, "Code", "edCode", QStringLiteral("&Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(3);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 120);
    cbKammerumlage = StammHaken(this, f, "Kammerumlage", "cbKammerumlage", "Kammerumlage");
    // Defaults of a new line; the code is not set here but proposed after the refresh.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        TUVADetail* d = Detail();
        auto n = VorschlagNation(true);
        d->SNation(static_cast<TBaseNation*>(n.get()));
        d->SMwst_Art_Nr(maUmsatzsteuer);
        d->SSteuer_Art_Nr(suUmsatzsteuer);
        d->fKammerumlage = true;
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
        TUVADetail* d = Detail();
        // A line with no side set (-1) shows as input tax. The radio button has to stand before
        // steuerArtenFuellen reads it.
        const bool ust = d->fMwst_Art_ID != -1 && d->LMwst_Art_Nr() == maUmsatzsteuer;
        (ust ? rbUmsatzsteuer : rbVorsteuer)->setChecked(true);
        steuerArtenFuellen();
        if (mode() != dmChange)
            codeVorschlagen();
        // A supplied line opens for viewing only.
        if (mode() == dmChange && !InternerAdmin && UVADetailGeschuetzt(d->fNation_ID)) {
            SetMode(dmViewDis);
            DisableControls();
        }
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        edNation->Schreiben();
        Detail()->SSteuer_Art_Nr(TSteuerkontoart(steuerArt()));
    });
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edBezeichnung;
    resize(520, 260);
}

TUVADetail* TfmUVADetailD::Detail() const { return static_cast<TUVADetail*>(dsDataSource->GetDataRec()); }

int TfmUVADetailD::steuerArt() const { return cbSteuerArt->currentIndex() < 0 ? -1 : cbSteuerArt->currentData().toInt(); }

void TfmUVADetailD::steuerArtenFuellen()
{
    // Only the kinds of the chosen side: their short codes begin with its letter.
    TUVADetail* d = Detail();
    const bool ust = rbUmsatzsteuer->isChecked();
    // Taken from the record, because clear empties the box; -1 means that no kind is set.
    const int gewaehlt = d->fSteuer_Art_ID == -1 ? -1 : int(d->LSteuer_Art_Nr());
    cbSteuerArt->clear();
    // A kind numbered outside these two bounds would not be offered, so the bounds must follow any
    // extension of the enum.
    for (int art = svVorsteuer; art <= suSicherungseigentum; ++art)
        if (istUmsatzsteuerArt(art) == ust)
            cbSteuerArt->addItem(TUVADetail::SteuerArtShort(TSteuerkontoart(art)) + QStringLiteral("  ")
                                     + StammEnumText(EIDTSteuerkontoart + art),
                                 art);
    // A kind of the other side is not in the list; findData then gives -1 and nothing is selected.
    cbSteuerArt->setCurrentIndex(cbSteuerArt->findData(gewaehlt));
}

// Keeps the selected kind when it belongs to the new side, else sets that side's default. The
// record must be written before the refill, which takes its selection from there.
void TfmUVADetailD::artGewaehlt(TMwstart art)
{
    SetDirtyData(true);
    TUVADetail* d = Detail();
    d->SMwst_Art_Nr(art);
    const int jetzt = steuerArt();
    if (jetzt < 0 || istUmsatzsteuerArt(jetzt) != (art == maUmsatzsteuer))
        d->SSteuer_Art_Nr(art == maUmsatzsteuer ? suUmsatzsteuer : svVorsteuer);
    else
        d->SSteuer_Art_Nr(TSteuerkontoart(jetzt));
    steuerArtenFuellen();
    codeVorschlagen();
}

// Proposes the next code for a line that is not in change mode. A code other than 0 stays, so a
// proposal made once does not move when the nation changes later.
void TfmUVADetailD::codeVorschlagen()
{
    TUVADetail* d = Detail();
    const QString nation = edNation->edit->text().trimmed().toUpper();
    if (mode() == dmChange || d->fCode != 0 || nation.isEmpty())
        return;
    const TMwstart art = rbUmsatzsteuer->isChecked() ? maUmsatzsteuer : maVorsteuer;
    TBaseUVADetail letzte;
    letzte.GetPB()->SetStatusFilter({4, 9});
    // INT32_MAX as the code makes the search start above the codes in use and land on the highest.
    // It may also land on another nation's line, hence the test below: after 12 comes 13, and a
    // nation without lines starts at 1.
    letzte.SetKeyCode(nation, art, INT32_MAX);
    letzte.GetPB()->Get(11);
    const bool gleich = letzte.GetPB()->status() == 0 && letzte.LNation_Code().trimmed().toUpper() == nation;
    d->fCode = gleich ? letzte.fCode + 1 : 1;
    edCode->setText(QString::number(d->fCode));
}

void TfmUVADetailD::Validate()
{
    TFormCustomMerkmalDetail::Validate();
    const bool neu = mode() == dmNew || mode() == dmNewAndGoBack || mode() == dmModel;
    // Brings the nation field into the record first, so the ban is tested on what the field shows.
    // Existing lines need no test, as the refresh has already put them into view mode.
    edNation->Schreiben();
    if (neu && !InternerAdmin && UVADetailGeschuetzt(Detail()->fNation_ID))
        EValidationViolation::CreateAndRaise(QStringLiteral("Neuanlage von UVA-Details für Österreich, Deutschland und Schweiz nicht erlaubt!"),
                                             0, edNation->edit);
}

void UVADetailFensterInstallieren()
{
    // The browse takes its detail window from this class, so it has to be set before a detail is
    // opened.
    TfmUVADetailB::DetailKlasse() = TFormClass::Of<TfmUVADetailD>();
    StammListeBefehl<TfmUVADetailB>("miStammdatenSachkontenUVADetails");
}
