#include "app/accountingreports/FExportD.h"

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/accountingreports/FExportB.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/schema/MkExport.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

struct TTrenner {
    char16_t zeichen;
    const char* name;
};
const TTrenner kTrenner[] = {{u'\t', "Tabulator"}, {u';', "Semikolon"}, {u',', "Komma"}, {u'\0', "Kein"}};

TBaseExport* definitionVon(TMkDataSource* ds) { return static_cast<TBaseExport*>(ds->GetDataRec()); }

} // namespace

QString TfmExportD::TrennzeichenName(QChar c)
{
    for (const TTrenner& t : kTrenner)
        if (c == QChar(t.zeichen))
            return QString::fromLatin1(t.name);
    return QString(c);
}

QChar TfmExportD::TrennzeichenAusText(const QString& text)
{
    if (text.isEmpty())
        return u';';
    for (const TTrenner& t : kTrenner)
        if (text == QLatin1String(t.name))
            return QChar(t.zeichen);
    return text.at(0);
}

QString TfmExportD::ZEXDateiVorschlag(const QString& bezeichnung)
{
    const QRegularExpression verboten(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    return bezeichnung.trimmed().remove(verboten) + QStringLiteral(".zex");
}

TfmExportD::TfmExportD(QWidget* owner) : TFormBaseCode(owner), fMgr(std::make_unique<TExportMgr>())
{
    setObjectName(QStringLiteral("fmExportD"));
    setWindowTitle(QStringLiteral("Export Konfiguration"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TExport::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    edDateiname = StammTextFeld<TMkEdit>(this, f, "Dateiname", "edDateiname", "&Dateiname:", 254);
    connect(edDateiname, &QLineEdit::textChanged, this, [this](const QString& t) {
        TExport probe;
        probe.SDateiname(t);
        edDateiname->setToolTip(FExportB::CalcFQFileName(probe, QString()));
    });
    // The target file's chooser beside its edit.
    nbDateiname = new QToolButton(pnClient);
    nbDateiname->setObjectName(QStringLiteral("nbDateiname"));
    nbDateiname->setText(QStringLiteral("..."));
    {
        int zeile = -1;
        QFormLayout::ItemRole rolle;
        f->getWidgetPosition(edDateiname, &zeile, &rolle);
        const QFormLayout::TakeRowResult alt = f->takeRow(zeile);
        auto* z = new QHBoxLayout;
        z->addWidget(edDateiname, 1);
        z->addWidget(nbDateiname);
        f->insertRow(zeile, alt.labelItem ? alt.labelItem->widget() : nullptr, z);
        delete alt.labelItem;
        delete alt.fieldItem;
    }
    ConnectGuarded(nbDateiname, &QToolButton::clicked, [this] { DateinameWaehlen(); });
    edZuletzt = new QLineEdit(pnClient);
    edZuletzt->setObjectName(QStringLiteral("edZuletzt"));
    edZuletzt->setReadOnly(true);
    f->addRow(QStringLiteral("zuletzt exportiert:"), edZuletzt);
    edAnzahl = StammTextFeld<TMkNumericEdit>(this, f, "Anzahl_Exporte", "edAnzahl", "A&nzahl:", 5);
    edAnzahl->SetDecimalLen(0);
    cbArt = new QComboBox(pnClient);
    cbArt->setObjectName(QStringLiteral("cbArt"));
    cbArt->addItems({QStringLiteral("Text"), QStringLiteral("Kompakt"), QStringLiteral("DB")});
    auto* lArt = new QLabel(QStringLiteral("&Art:"), pnClient);
    lArt->setBuddy(cbArt);
    f->addRow(lArt, cbArt);
    connect(cbArt, &QComboBox::activated, this, [this] { SetDirtyData(true); schutzAnwenden(); });
    cbCodierung = new QComboBox(pnClient);
    cbCodierung->setObjectName(QStringLiteral("cbCodierung"));
    for (const auto& [enc, daten] : TEncDataDict::EncodingData().Items())
        cbCodierung->addItem(daten->Name(), int(enc));
    auto* lCodierung = new QLabel(QStringLiteral("Codierung:"), pnClient);
    lCodierung->setBuddy(cbCodierung);
    f->addRow(lCodierung, cbCodierung);
    connect(cbCodierung, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    cbStandard = StammHaken(this, f, "Standard", "cbStandard", "Standard");

    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    haupt->addWidget(pcSeiten, 1);
    tsFelder = new QWidget;
    tsFelder->setObjectName(QStringLiteral("tsFelder"));
    auto* fl = new QGridLayout(tsFelder);
    cbTrennzeichen = new QComboBox(tsFelder);
    cbTrennzeichen->setObjectName(QStringLiteral("cbTrennzeichen"));
    cbTrennzeichen->setEditable(true);
    for (const TTrenner& t : kTrenner)
        cbTrennzeichen->addItem(QString::fromLatin1(t.name));
    auto* lTrenner = new QLabel(QStringLiteral("&Trennzeichen:"), tsFelder);
    lTrenner->setBuddy(cbTrennzeichen);
    fl->addWidget(lTrenner, 0, 0);
    fl->addWidget(cbTrennzeichen, 0, 1);
    connect(cbTrennzeichen, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        const QChar c = TrennzeichenAusText(t);
        cbTrennzeichen->setToolTip(c.unicode() > 32 ? QString(c) : QString());
        SetDirtyData(true);
    });
    cbFeldueberschriften = new QCheckBox(QStringLiteral("Feldüberschriften"), tsFelder);
    cbFeldueberschriften->setObjectName(QStringLiteral("cbFeldueberschriften"));
    cbAnfuehrungszeichen = new QCheckBox(QStringLiteral("Felder in Anführungszeichen"), tsFelder);
    cbAnfuehrungszeichen->setObjectName(QStringLiteral("cbAnfuehrungszeichen"));
    cbFixeLaenge = new QCheckBox(QStringLiteral("Fixe Feldlänge"), tsFelder);
    cbFixeLaenge->setObjectName(QStringLiteral("cbFixeLaenge"));
    fl->addWidget(cbFeldueberschriften, 1, 0, 1, 2);
    fl->addWidget(cbAnfuehrungszeichen, 2, 0, 1, 2);
    fl->addWidget(cbFixeLaenge, 3, 0, 1, 2);
    for (QCheckBox* c : {cbFeldueberschriften, cbAnfuehrungszeichen, cbFixeLaenge})
        connect(c, &QCheckBox::toggled, this, [this] {
            SetDirtyData(true);
            // Fixed lengths need neither separator nor quotes.
            cbTrennzeichen->setEnabled(!cbFixeLaenge->isChecked());
            cbAnfuehrungszeichen->setEnabled(!cbFixeLaenge->isChecked());
        });
    lvFelder = new QTreeWidget(tsFelder);
    lvFelder->setObjectName(QStringLiteral("lvFelder"));
    lvFelder->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ausdruck"), QStringLiteral("Format"), QStringLiteral("Länge")});
    lvFelder->setRootIsDecorated(false);
    fl->addWidget(lvFelder, 4, 0, 1, 2);
    pcSeiten->addTab(tsFelder, QStringLiteral("Felder"));

    tsParameter = new QWidget;
    tsParameter->setObjectName(QStringLiteral("tsParameter"));
    auto* pl = new QGridLayout(tsParameter);
    lvParameter = new QTreeWidget(tsParameter);
    lvParameter->setObjectName(QStringLiteral("lvParameter"));
    lvParameter->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Wert")});
    lvParameter->setRootIsDecorated(false);
    pl->addWidget(lvParameter, 0, 0, 1, 4);
    nbParamHinzufuegen = new QPushButton(QStringLiteral("&Hinzufügen"), tsParameter);
    nbParamHinzufuegen->setObjectName(QStringLiteral("nbParamHinzufuegen"));
    nbParamEntfernen = new QPushButton(QStringLiteral("&Entfernen"), tsParameter);
    nbParamEntfernen->setObjectName(QStringLiteral("nbParamEntfernen"));
    pl->addWidget(nbParamHinzufuegen, 1, 0);
    pl->addWidget(nbParamEntfernen, 1, 1);
    edParamName = new QLineEdit(tsParameter);
    edParamName->setObjectName(QStringLiteral("edParamName"));
    edParamWert = new QLineEdit(tsParameter);
    edParamWert->setObjectName(QStringLiteral("edParamWert"));
    auto* lName = new QLabel(QStringLiteral("Be&zeichnung:"), tsParameter);
    lName->setBuddy(edParamName);
    auto* lWert = new QLabel(QStringLiteral("&Wert:"), tsParameter);
    lWert->setBuddy(edParamWert);
    pl->addWidget(lName, 2, 0);
    pl->addWidget(edParamName, 2, 1, 1, 3);
    pl->addWidget(lWert, 3, 0);
    pl->addWidget(edParamWert, 3, 1, 1, 3);
    pcSeiten->addTab(tsParameter, QStringLiteral("Parameter"));
    auto* knoepfe = new QHBoxLayout;
    haupt->addLayout(knoepfe);
    nbInDateiSpeichern = new QPushButton(QStringLiteral("In Datei speichern..."), pnClient);
    nbInDateiSpeichern->setObjectName(QStringLiteral("nbInDateiSpeichern"));
    nbFilterZuruecksetzen = new QPushButton(QStringLiteral("Filter der Benutzer &zurücksetzen"), pnClient);
    nbFilterZuruecksetzen->setObjectName(QStringLiteral("nbFilterZuruecksetzen"));
    nbAusDateiLaden = new QPushButton(QStringLiteral("Aus Datei laden..."), pnClient);
    nbAusDateiLaden->setObjectName(QStringLiteral("nbAusDateiLaden"));
    knoepfe->addWidget(nbAusDateiLaden);
    knoepfe->addWidget(nbInDateiSpeichern);
    ConnectGuarded(nbAusDateiLaden, &QPushButton::clicked, [this] { AusDateiLaden(); });
    knoepfe->addWidget(nbFilterZuruecksetzen);
    knoepfe->addStretch(1);
    ConnectGuarded(nbInDateiSpeichern, &QPushButton::clicked, [this] { InDateiSpeichern(); });
    ConnectGuarded(nbFilterZuruecksetzen, &QPushButton::clicked, [this] { FilterZuruecksetzen(); });
    connect(lvParameter, &QTreeWidget::currentItemChanged, this, [this] { parameterWaehlen(); });
    const auto bearbeitet = [this](int spalte, const QString& text) {
        if (QTreeWidgetItem* it = lvParameter->currentItem()) {
            it->setText(spalte, text);
            SetDirtyData(true);
        }
    };
    connect(edParamName, &QLineEdit::textEdited, this, [bearbeitet](const QString& t) { bearbeitet(0, t); });
    connect(edParamWert, &QLineEdit::textEdited, this, [bearbeitet](const QString& t) { bearbeitet(1, t); });
    connect(nbParamHinzufuegen, &QPushButton::clicked, this, [this] {
        auto* it = new QTreeWidgetItem(lvParameter, {QStringLiteral("%1 %2").arg(QStringLiteral("Unbenannt")).arg(++fUnbenannt), QString()});
        lvParameter->setCurrentItem(it);
        SetDirtyData(true);
        edParamName->setFocus();
        edParamName->selectAll();
    });
    connect(nbParamEntfernen, &QPushButton::clicked, this, [this] {
        delete lvParameter->currentItem();
        SetDirtyData(true);
        parameterWaehlen();
    });

    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        fMgr = std::make_unique<TExportMgr>();
        fUnbenannt = 0;
    });
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject*) { managerLaden(); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        zeigen();
    });
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        TBaseExport* d = definitionVon(dsDataSource);
        d->SArt_Nr(TExportArt(cbArt->currentIndex()));
        fMgr->seperator = TrennzeichenAusText(cbTrennzeichen->currentText());
        fMgr->colNames = cbFeldueberschriften->isChecked();
        fMgr->inQuotes = cbAnfuehrungszeichen->isChecked();
        fMgr->fixed = cbFixeLaenge->isChecked();
        fMgr->SetEncoding(TExImEncoding(cbCodierung->currentData().toInt()));
        fMgr->paramNames.clear();
        fMgr->paramValues.clear();
        for (int i = 0; i < lvParameter->topLevelItemCount(); ++i) {
            fMgr->paramNames << lvParameter->topLevelItem(i)->text(0);
            fMgr->paramValues << lvParameter->topLevelItem(i)->text(1);
        }
    });
    // Inside the save's transaction: the record, its general filters and its stream together.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        TBaseExport* d = definitionVon(dsDataSource);
        if (d->LArt_Nr() != eaText)
            return;
        FExportD::SpeicherePipelineFilter(*fMgr, *d, 0);
        FExportD::SpeichereExportMgr(*fMgr, *d);
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 520);
}

TfmExportD::~TfmExportD() = default;

// A copy is the user's own definition, also of a delivered one.
void TfmExportD::ModelInit() { definitionVon(dsDataSource)->fStandard = false; }

void TfmExportD::managerLaden()
{
    TBaseExport* d = definitionVon(dsDataSource);
    fUnbenannt = 0;
    if (d->LArt_Nr() == eaText) {
        fMgr = FExportD::LadeExportMgr(*d);
        // The window edits the general filters every user's run starts from.
        FExportD::LadePipelineFilter(*fMgr, *d, 0);
    } else {
        fMgr = std::make_unique<TExportMgr>();
    }
}

void TfmExportD::zeigen()
{
    TBaseExport* d = definitionVon(dsDataSource);
    const TDateTime zuletzt = d->Lzuletzt_exportiert();
    edZuletzt->setText(zuletzt.DatePart() == 0 ? QString() : zuletzt.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    cbArt->setCurrentIndex(int(d->LArt_Nr()));
    cbTrennzeichen->setCurrentText(TrennzeichenName(fMgr->seperator));
    cbFeldueberschriften->setChecked(fMgr->colNames);
    cbAnfuehrungszeichen->setChecked(fMgr->inQuotes);
    cbFixeLaenge->setChecked(fMgr->fixed);
    cbCodierung->setCurrentIndex(cbCodierung->findData(int(fMgr->GetEncoding())));
    lvFelder->clear();
    for (int i = 0; i < fMgr->fields.Count(); ++i) {
        const TExportField* fe = fMgr->fields.Items(i);
        new QTreeWidgetItem(lvFelder, {fe->name, fe->expr, fe->format, fe->len ? QString::number(fe->len) : QString()});
    }
    lvParameter->clear();
    for (int i = 0; i < fMgr->paramNames.size(); ++i)
        new QTreeWidgetItem(lvParameter, {fMgr->paramNames.at(i), fMgr->paramValues.value(i)});
    if (lvParameter->topLevelItemCount() > 0)
        lvParameter->setCurrentItem(lvParameter->topLevelItem(0));
    parameterWaehlen();
    schutzAnwenden();
    SetDirtyData(false);
}

void TfmExportD::parameterWaehlen()
{
    QTreeWidgetItem* it = lvParameter->currentItem();
    edParamName->setText(it ? it->text(0) : QString());
    edParamWert->setText(it ? it->text(1) : QString());
    edParamName->setEnabled(it);
    edParamWert->setEnabled(it);
    nbParamEntfernen->setEnabled(it);
}

void TfmExportD::schutzAnwenden()
{
    const bool geschuetzt = cbStandard->isChecked() && !InternerAdmin;
    cbStandard->setEnabled(InternerAdmin);
    edCode->setEnabled(!geschuetzt);
    edBezeichnung->setEnabled(!geschuetzt);
    // The kind of a stored definition stays: its stream was written for it.
    cbArt->setEnabled(!geschuetzt && fMode != dmChange);
    tsFelder->setEnabled(!geschuetzt && cbArt->currentIndex() == eaText);
    tsParameter->setEnabled(cbArt->currentIndex() == eaText);
    cbCodierung->setEnabled(cbArt->currentIndex() == eaText);
    nbInDateiSpeichern->setEnabled(!geschuetzt);
    nbAusDateiLaden->setEnabled(!geschuetzt);
    nbDateiname->setEnabled(edDateiname->isEnabled());
    // Only a text definition's data sources carry filters of their own.
    nbFilterZuruecksetzen->setEnabled(cbArt->currentIndex() == eaText);
}

bool TfmExportD::gespeichert()
{
    if (dirtyData() || InsertModes.Contains(fMode))
        return CheckSaved();
    return true;
}

void TfmExportD::AusDateiLaden()
{
    TBaseExport* d = definitionVon(dsDataSource);
    TFileDialogRequest r;
    r.title = QStringLiteral("Export Konfiguration öffnen");
    r.filter = QStringLiteral("Veltara Export|*.zex");
    r.fileName = d->LBezeichnung().trimmed() + QStringLiteral(".zex");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QFile f(r.fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(r.fileName));
    TExport kopf;
    try {
        ZEX::LoadHeader(kopf, f);
    } catch (const EZEXAbbruch&) {
        // An empty file holds no definition.
        return;
    }
    const bool geaendert = fMode == dmChange && dirtyData();
    if (fMode == dmChange) {
        // The stored stream was written for the definition's kind; another kind's body is refused.
        if (kopf.LArt_Nr() != d->LArt_Nr())
            throw EValidationViolation(QStringLiteral("Die Datei enthält eine Konfiguration der Art \"%1\", diese hat die Art \"%2\".")
                                           .arg(cbArt->itemText(int(kopf.LArt_Nr())), cbArt->itemText(int(d->LArt_Nr()))));
    } else {
        if (edCode->GetAsLongint() == 0)
            edCode->SetAsLongint(int(kopf.fCode));
        if (edBezeichnung->text().trimmed().isEmpty())
            edBezeichnung->SetText(kopf.LBezeichnung().trimmed());
        if (edDateiname->text().trimmed().isEmpty())
            edDateiname->SetText(kopf.LDateiname().trimmed());
        d->Szuletzt_exportiert(NullDateTime);
        edZuletzt->clear();
        cbArt->setCurrentIndex(int(kopf.LArt_Nr()));
        fMgr = std::make_unique<TExportMgr>();
        // The body goes into the stored definition, so a new one is stored first.
        SetDirtyData(true);
        if (!CheckSaved())
            return;
        d = definitionVon(dsDataSource);
    }
    RunInTransaction([&] {
        if (d->LArt_Nr() == eaText)
            ZEX::LoadBody(*d, f);
        else if (d->LArt_Nr() == eaKompakt)
            ZEX::LoadBodyComp(*d, f);
    });
    managerLaden();
    zeigen();
    // What was typed in the head of a stored definition is still to be saved.
    SetDirtyData(geaendert);
}

void TfmExportD::DateinameWaehlen()
{
    TBaseExport* d = definitionVon(dsDataSource);
    TExport probe;
    probe.SDateiname(edDateiname->text());
    const QString bisher = FExportB::CalcFQFileName(probe, QString());
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Exportdatei");
    r.filter = QStringLiteral("Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt");
    r.initialDir = bisher.isEmpty() ? ProgExportOrdner : QFileInfo(bisher).absolutePath();
    r.fileName = bisher;
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = QDir::cleanPath(r.fileName);
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    // A name relative to the folder of the definition's kind, but only where a run finds the
    // very same file by it.
    const QString basis = d->fStandard ? ProgExportOrdner
                                       : (FibuInfo && !FibuInfo->Basisordner().isEmpty() ? FibuInfo->Basisordner() : ProgBasisOrdnerINST);
    QString wert = datei;
    if (!basis.isEmpty()) {
        const QString relativ = QDir(basis).relativeFilePath(datei);
        probe.SDateiname(relativ);
        if (!relativ.startsWith(QLatin1String("..")) && QFileInfo(relativ).isRelative() && FExportB::CalcFQFileName(probe, QString()) == datei)
            wert = relativ;
    }
    edDateiname->SetText(wert);
    SetDirtyData(true);
}

void TfmExportD::InDateiSpeichern()
{
    if (!gespeichert())
        return;
    TBaseExport* d = definitionVon(dsDataSource);
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Export Konfiguration speichern");
    r.filter = QStringLiteral("Veltara Export|*.zex");
    r.fileName = ZEXDateiVorschlag(d->LBezeichnung());
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zex");
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht angelegt werden.").arg(datei));
    try {
        ZEX::SaveAnyExportToStream(f, *d);
    } catch (...) {
        // A half-written file is no definition anybody could load.
        f.close();
        QFile::remove(datei);
        throw;
    }
}

void TfmExportD::FilterZuruecksetzen()
{
    if (UiServices().MessageDlg(QStringLiteral("Filter wirklich zurücksetzen?"), mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbNo), 0) != mrYes)
        return;
    if (!gespeichert())
        return;
    TBaseExport* d = definitionVon(dsDataSource);
    FExportD::LoeschePipelineFilter(*d, -1);
}

void TfmExportD::Validate()
{
    TFormBaseCode::Validate();
    if (cbArt->currentIndex() != eaText)
        return;
    for (int i = 0; i < fMgr->fields.Count(); ++i) {
        try {
            fMgr->fields.Items(i)->Parse();
        } catch (...) {
            pcSeiten->setCurrentWidget(tsFelder);
            lvFelder->setCurrentItem(lvFelder->topLevelItem(i));
            throw;
        }
    }
}
