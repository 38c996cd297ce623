/*
 * Edits one import definition on four tab pages, backed by an in-memory TImportMgr that holds its
 * pipelines, fields, assignments and parameters. Reading a record loads the manager, the refresh
 * then fills the widgets, and edits flow back through the "Uebernehmen" methods before checks and
 * write; the manager is stored right after the record. fZeigen marks filling by the program, so
 * that signal handlers neither copy half-filled widgets nor mark the form dirty. Table and
 * assignment rows carry raw addresses into the manager, field rows only their position, so a
 * structural change needs a rebuild of the lists concerned.
 */
#include "app/exchange/definitions/FImportD.h"

#include "app/accountingreports/DefinitionParameterSeite.h"

#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/ImportLauf.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FilterKompaktD.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccStatus.h"
#include "base/schema/MkImport.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QIntValidator>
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

#include <algorithm>

namespace {

// The cast is unchecked. It relies on the constructor setting TImport as the record class of the
// data source.
TBaseImport* definitionVon(TMkDataSource* ds) { return static_cast<TBaseImport*>(ds->GetDataRec()); }

// Reads back the address that merke() stored in column 0. The caller must ask for the same T that
// was stored, since the number carries no type; no item gives nullptr.
template <class T> T* zeiger(const QTreeWidgetItem* it) { return it ? reinterpret_cast<T*>(it->data(0, Qt::UserRole).value<quintptr>()) : nullptr; }
// The row does not own the object. Once the object is deleted, the row must be rebuilt before
// anyone reads its address again.
template <class T> void merke(QTreeWidgetItem* it, T* p) { it->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(p))); }

// Accepts ASCII letters, digits and underscore with no digit in front: "Konto_1" passes, "1Konto",
// "Unbenannt 1" and names with umlauts do not.
bool istBezeichner(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// The name of the table object wins, then the class's own table name. A null class, or one that is
// no record class, gives an empty string, which tabelleWaehlen() takes as "keep the present name".
QString tabellenName(const TClassInfo* cls)
{
    const auto* rc = dynamic_cast<const TRecordClassInfo*>(cls);
    return rc ? rc->GetTable() ? rc->GetTable()->fName : rc->GetTableName() : QString();
}

QToolButton* pfeil(QWidget* eltern, const char* name, Qt::ArrowType art)
{
    auto* b = new QToolButton(eltern);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(art);
    return b;
}

// Captions are read as UTF-8 because they contain umlauts ("Hinzufügen"), while the object names
// are plain ASCII.
QPushButton* knopf(QWidget* eltern, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), eltern);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* zeilenEdit(QWidget* eltern, const char* name)
{
    auto* e = new QLineEdit(eltern);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QCheckBox* haken(QWidget* eltern, const char* name, const char* text)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), eltern);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Indexes outside the vector are ignored, so a move beyond either end changes nothing. The
// assignment page depends on this, as it does not check the range itself.
template <class V> void tauschen(V& v, int i, int j)
{
    if (i >= 0 && j >= 0 && i < int(v.size()) && j < int(v.size()))
        std::swap(v[size_t(i)], v[size_t(j)]);
}

// The sample file of "Dateiname:": a bare name lies in the user import folder.
QString beispielDatei(const QString& name)
{
    // Backslashes are turned first, so that the test for a bare name below also recognises a path
    // typed in Windows style.
    QString n = QString(name.trimmed()).replace(u'\\', u'/');
    if (n.isEmpty())
        return n;
    if (!n.contains(u'/'))
        n = QDir(ProgImportOrdnerUSR).filePath(n);
    // Relative names count from the base folder of the open client, or from the installation's
    // base folder when there is no client or it names none. A name that is already absolute passes
    // absoluteFilePath() unchanged.
    const QString basis = FibuInfo && !FibuInfo->Basisordner().isEmpty() ? FibuInfo->Basisordner() : ProgBasisOrdnerINST;
    return QDir::cleanPath(QDir(basis).absoluteFilePath(n));
}

} // namespace

// Makes a field name from a column heading: spaces become underscores, other signs are dropped.
// "Konto Nr." becomes "Konto_Nr".
QString TfmImportD::FeldnameAusSpalte(const QString& titel, int spalte)
{
    // Formula identifiers are ASCII: other letters are dropped like any other sign.
    const auto ascii = [](QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'); };
    // A heading that is empty or starts with a digit, a space or a non-ASCII letter cannot start
    // an identifier, so the column number names the field: "1. Rate" in column 3 becomes "F3".
    if (titel.isEmpty() || !ascii(titel.at(0)) || titel.at(0).isDigit())
        return QStringLiteral("F%1").arg(spalte);
    QString n;
    for (QChar c : titel) {
        if (c == u' ')
            n += u'_';
        else if (ascii(c))
            n += c;
    }
    return n;
}

// Splits a line into columns and returns true only for three or more, which serves as the test
// whether the separator fits. The list is emptied first, so a failed attempt leaves nothing for
// the next one, but after false it may hold a partial result.
bool TfmImportD::ZeileZerlegen(const QString& zeile, QChar trenner, bool inQuotes, QStringList& felder)
{
    felder.clear();
    if (!inQuotes) {
        // "a;b;c;" gives four parts, of which the empty last one is dropped, leaving three and
        // true. "a;b;" ends with two and gives false.
        QStringList teile = zeile.split(trenner);
        // Text after the last separator is a field only when there is some.
        if (teile.size() > 1 && teile.last().isEmpty())
            teile.removeLast();
        felder = teile;
        return felder.size() > 2;
    }
    // In quoted form a field runs from quote to quote and may contain the separator. i stands on
    // an opening quote at the start of each round.
    qsizetype i = 0;
    while (i < zeile.size()) {
        if (zeile.at(i) != u'"')
            return false;
        // The next quote ends the field; there is no escape for a quote inside. In "a""b" the sign
        // after the closing quote is no separator, so the line is refused.
        const qsizetype zu = zeile.indexOf(u'"', i + 1);
        if (zu < 0)
            return false;
        felder << zeile.mid(i + 1, zu - i - 1);
        i = zu + 1;
        if (i == zeile.size())
            break;
        // Between two fields stands exactly one separator. One at the end of the line is accepted,
        // since the loop then finishes without a further field.
        if (zeile.at(i) != trenner)
            return false;
        ++i;
    }
    return felder.size() > 2;
}

// The manager is created at once, because the handlers connected below use it and it must exist
// before the first record has been read.
TfmImportD::TfmImportD(QWidget* owner) : TFormBaseCode(owner), fMgr(std::make_unique<TImportMgr>())
{
    setObjectName(QStringLiteral("fmImportD"));
    setWindowTitle(QStringLiteral("Import Konfiguration"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TImport::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    auto* kopf = new QHBoxLayout;
    haupt->addLayout(kopf);
    auto* f = new QFormLayout;
    kopf->addLayout(f, 1);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    edDateiname = StammTextFeld<TMkEdit>(this, f, "Dateiname", "edDateiname", "&Dateiname:", 254);
    // The tooltip shows the resolved path while typing. A temporary record carries the text, so
    // the edited record stays untouched.
    connect(edDateiname, &QLineEdit::textChanged, this, [this](const QString& t) {
        TImport probe;
        probe.SDateiname(t);
        edDateiname->setToolTip(FImportB::CalcFQFileName(probe, QString()));
    });
    nbDateiname = new QToolButton(pnClient);
    nbDateiname->setObjectName(QStringLiteral("nbDateiname"));
    nbDateiname->setText(QStringLiteral("..."));
    ConnectGuarded(nbDateiname, &QToolButton::clicked, [this] {
        TFileDialogRequest r;
        r.title = QStringLiteral("Importdatei");
        r.filter = QStringLiteral("Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt");
        const QString bisher = beispielDatei(edDateiname->text());
        r.initialDir = bisher.isEmpty() ? ProgImportOrdnerUSR : QFileInfo(bisher).absolutePath();
        r.fileName = bisher;
        if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
            return;
        const QString datei = QDir::cleanPath(r.fileName);
        const QString usr = QDir::cleanPath(ProgImportOrdnerUSR);
        const QString basis = QDir::cleanPath(FibuInfo && !FibuInfo->Basisordner().isEmpty() ? FibuInfo->Basisordner() : ProgBasisOrdnerINST);
        // The shortest form that still finds the file is stored. With the user import folder
        // D:/F/Import and the base D:/F, D:/F/Import/a.txt becomes "a.txt", D:/F/Daten/b.txt
        // becomes "./Daten/b.txt", and a file elsewhere keeps its full path.
        QString wert = datei;
        // The "./" given to files below the base matters for one lying directly in it: without a
        // slash, beispielDatei() would look for it in the user import folder. The slash appended
        // to the base keeps D:/F2 from counting as part of D:/F.
        if (!usr.isEmpty() && QFileInfo(datei).absolutePath() == usr)
            wert = QFileInfo(datei).fileName();
        else if (!basis.isEmpty() && datei.startsWith(basis + u'/'))
            wert = QStringLiteral("./") + QDir(basis).relativeFilePath(datei);
        edDateiname->SetText(wert);
        SetDirtyData(true);
    });
    f->addRow(QString(), nbDateiname);
    edZuletzt = zeilenEdit(pnClient, "edZuletzt");
    edZuletzt->setReadOnly(true);
    f->addRow(QStringLiteral("zuletzt importiert:"), edZuletzt);
    edAnzahl = StammTextFeld<TMkNumericEdit>(this, f, "Anzahl_Importe", "edAnzahl", "A&nzahl:", 5);
    edAnzahl->SetDecimalLen(0);
    auto* rechts = new QFormLayout;
    kopf->addLayout(rechts);
    cbStandard = StammHaken(this, rechts, "Standard", "cbStandard", "Standard");
    edArt = zeilenEdit(pnClient, "edArt");
    edArt->setReadOnly(true);
    rechts->addRow(QStringLiteral("Art:"), edArt);
    cbFeldanzIgnorieren = haken(pnClient, "cbFeldanzIgnorieren", "Feldanz. ignorieren");
    rechts->addRow(cbFeldanzIgnorieren);
    cbCodierung = new QComboBox(pnClient);
    cbCodierung->setObjectName(QStringLiteral("cbCodierung"));
    // The encoding travels as item data, so the order of the entries is free. zeigen() finds the
    // entry by that number and the write casts it back.
    for (const auto& [enc, daten] : TEncDataDict::EncodingData().Items())
        cbCodierung->addItem(daten->Name(), int(enc));
    rechts->addRow(QStringLiteral("Codierung:"), cbCodierung);
    nbAusDateiLaden = knopf(pnClient, "nbAusDateiLaden", "Aus Datei laden...");
    nbInDateiSpeichern = knopf(pnClient, "nbInDateiSpeichern", "In Datei speichern...");
    rechts->addRow(nbAusDateiLaden);
    rechts->addRow(nbInDateiSpeichern);
    ConnectGuarded(nbAusDateiLaden, &QPushButton::clicked, [this] { AusDateiLaden(); });
    ConnectGuarded(nbInDateiSpeichern, &QPushButton::clicked, [this] { InDateiSpeichern(); });
    // toggled also fires when zeigen() sets the box, hence the test of fZeigen. The setting itself
    // reaches the manager only in onBeforeWrite.
    for (QCheckBox* c : {static_cast<QCheckBox*>(cbFeldanzIgnorieren)})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!fZeigen)
                SetDirtyData(true);
        });
    // activated fires only for a choice by the user, so no test of fZeigen is needed here.
    connect(cbCodierung, &QComboBox::activated, this, [this] { SetDirtyData(true); });

    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    haupt->addWidget(pcSeiten, 1);
    pcSeiten->addTab(seiteTabellen(), QStringLiteral("Tabellen"));
    pcSeiten->addTab(seiteFelder(), QStringLiteral("Felder"));
    pcSeiten->addTab(seiteZuordnungen(), QStringLiteral("Zuordnungen"));
    pcSeiten->addTab(seiteParameter(), QStringLiteral("Parameter"));

    // A new record starts with an empty manager, so nothing of the definition shown before gets
    // into it, and the numbering of placeholder names begins again.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        fMgr = std::make_unique<TImportMgr>();
        fUnbenannt = 1;
    });
    // Reading fills only the manager. The widgets follow in onAfterRefresh, which therefore has to
    // run after this handler.
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject*) { managerLaden(); });
    // The base form's refresh handling runs first, because schutzAnwenden(), called by zeigen(),
    // reads the state of the "Standard" box.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        zeigen();
    });
    // Collects what the manager does not hold yet. The three calls repeat the copying of the
    // selected field, pipeline and assignment; the settings below them are copied nowhere else.
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        feldUebernehmen();
        pipelineUebernehmen();
        zuordnungUebernehmen();
        TBaseImport* d = definitionVon(dsDataSource);
        // The other kinds have no manager content: managerLaden() leaves theirs empty, and the
        // same test in onAfterWrite keeps that emptiness from being stored over their data.
        if (d->LArt_Nr() != iaText)
            return;
        fMgr->seperator = FImportD::TrennzeichenAusText(cbTrennzeichen->currentText());
        fMgr->colNames = cbFeldueberschriften->isChecked();
        fMgr->fixed = cbFixeLaenge->isChecked();
        fMgr->inQuotes = cbAnfuehrungszeichen->isChecked();
        fMgr->ignoreColCount = cbFeldanzIgnorieren->isChecked();
        const auto enc = TExImEncoding(cbCodierung->currentData().toInt());
        // SetEncoding() is called only for a real change, so an untouched choice leaves the
        // manager's encoding as loaded.
        if (enc != fMgr->GetEncoding())
            fMgr->SetEncoding(enc);
        fParameter->Uebernehmen(fMgr->paramNames, fMgr->paramValues);
    });
    // Inside the save's transaction: record, filters and body together.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        TBaseImport* d = definitionVon(dsDataSource);
        if (d->LArt_Nr() != iaText)
            return;
        FImportD::SpeichereImportFilter(*fMgr, *d);
        FImportD::SpeichereImportMgr(*fMgr, *d);
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = lvTabellen;
    resize(720, 620);
}

TfmImportD::~TfmImportD() = default;

// A copy is the user's own definition, also of a delivered one.
void TfmImportD::ModelInit() { definitionVon(dsDataSource)->fStandard = false; }

// Gives "Unbenannt 1", "Unbenannt 2" and so on from one counter shared by all four pages. The
// blank makes the name no identifier, so Validate() refuses a table or field until the user has
// renamed it.
QString TfmImportD::unbenannt() { return QStringLiteral("Unbenannt %1").arg(fUnbenannt++); }

// Builds the page and connects it. Name, database, table, index, segment and search mode have
// handlers of their own; the check boxes and conditions go together through pipelineUebernehmen().
QWidget* TfmImportD::seiteTabellen()
{
    tsTabellen = new QWidget;
    tsTabellen->setObjectName(QStringLiteral("tsTabellen"));
    auto* g = new QHBoxLayout(tsTabellen);
    auto* links = new QVBoxLayout;
    g->addLayout(links);
    lvTabellen = new QTreeWidget(tsTabellen);
    lvTabellen->setObjectName(QStringLiteral("lvTabellen"));
    lvTabellen->setHeaderLabels({QStringLiteral("Tabelle")});
    lvTabellen->setRootIsDecorated(false);
    links->addWidget(lvTabellen, 1);
    auto* k = new QHBoxLayout;
    nbTabHinzufuegen = knopf(tsTabellen, "nbTabHinzufuegen", "Hinzufügen");
    nbTabEntfernen = knopf(tsTabellen, "nbTabEntfernen", "Entfernen");
    nbTabHoch = pfeil(tsTabellen, "nbTabHoch", Qt::UpArrow);
    nbTabRunter = pfeil(tsTabellen, "nbTabRunter", Qt::DownArrow);
    for (QWidget* w : std::initializer_list<QWidget*> {nbTabHinzufuegen, nbTabEntfernen, nbTabHoch, nbTabRunter})
        k->addWidget(w);
    links->addLayout(k);
    pnPipeline = new QWidget(tsTabellen);
    pnPipeline->setObjectName(QStringLiteral("pnPipeline"));
    g->addWidget(pnPipeline, 2);
    auto* f = new QFormLayout(pnPipeline);
    edPipeName = zeilenEdit(pnPipeline, "edPipeName");
    f->addRow(QStringLiteral("Bezeichnung:"), edPipeName);
    cbDatenbank = new QComboBox(pnPipeline);
    cbDatenbank->setObjectName(QStringLiteral("cbDatenbank"));
    f->addRow(QStringLiteral("Datenbank:"), cbDatenbank);
    cbTabelle = new QComboBox(pnPipeline);
    cbTabelle->setObjectName(QStringLiteral("cbTabelle"));
    cbTabelle->setEditable(true);
    cbTabelle->setInsertPolicy(QComboBox::NoInsert);
    f->addRow(QStringLiteral("Tabelle:"), cbTabelle);
    edSuchindex = zeilenEdit(pnPipeline, "edSuchindex");
    // An empty text or 0 means no index. Whether the number exists in the chosen table is decided
    // only in indexUebernehmen().
    edSuchindex->setValidator(new QIntValidator(0, 99, edSuchindex));
    lbSuchindex = new QLabel(pnPipeline);
    lbSuchindex->setObjectName(QStringLiteral("lbSuchindex"));
    auto* zi = new QHBoxLayout;
    zi->addWidget(edSuchindex);
    zi->addWidget(lbSuchindex, 1);
    f->addRow(QStringLiteral("Suchindex:"), zi);
    cbSuchmodus = new QComboBox(pnPipeline);
    cbSuchmodus->setObjectName(QStringLiteral("cbSuchmodus"));
    // The order must match the values of TLookUpMode, because the position in the list is cast to
    // the mode and back.
    cbSuchmodus->addItems({QStringLiteral("genau gleich"), QStringLiteral("größer oder gleich"), QStringLiteral("kleiner oder gleich")});
    f->addRow(QStringLiteral("Suchmodus:"), cbSuchmodus);
    edSegment = zeilenEdit(pnPipeline, "edSegment");
    edSegment->setValidator(new QIntValidator(0, 99, edSegment));
    lbSegment = new QLabel(pnPipeline);
    lbSegment->setObjectName(QStringLiteral("lbSegment"));
    auto* zs = new QHBoxLayout;
    zs->addWidget(edSegment);
    zs->addWidget(lbSegment, 1);
    f->addRow(QStringLiteral("Segment:"), zs);
    cbEinfuegen = haken(pnPipeline, "cbEinfuegen", "neuen Datensatz einfügen");
    cbAendern = haken(pnPipeline, "cbAendern", "bestehenden Datensatz ändern");
    cbLoeschen = haken(pnPipeline, "cbLoeschen", "bestehenden Datensatz löschen");
    edLoeschenBedingung = zeilenEdit(pnPipeline, "edLoeschenBedingung");
    f->addRow(cbEinfuegen);
    f->addRow(cbAendern);
    f->addRow(cbLoeschen);
    f->addRow(QStringLiteral("Bedingung:"), edLoeschenBedingung);
    cbGruppeLoeschen = haken(pnPipeline, "cbGruppeLoeschen", "eine Gruppe von Datensätzen löschen");
    nbFilter = knopf(pnPipeline, "nbFilter", "Filter...");
    auto* zg = new QHBoxLayout;
    zg->addWidget(cbGruppeLoeschen, 1);
    zg->addWidget(nbFilter);
    f->addRow(zg);
    edGruppierung = zeilenEdit(pnPipeline, "edGruppierung");
    f->addRow(QStringLiteral("Gruppierung:"), edGruppierung);
    cbAuslassen = haken(pnPipeline, "cbAuslassen", "bestimmte Datensätze auslassen");
    edAuslassenBedingung = zeilenEdit(pnPipeline, "edAuslassenBedingung");
    edAuslassenProtokoll = zeilenEdit(pnPipeline, "edAuslassenProtokoll");
    f->addRow(cbAuslassen);
    f->addRow(QStringLiteral("Bedingung:"), edAuslassenBedingung);
    f->addRow(QStringLiteral("Protokoll:"), edAuslassenProtokoll);
    cbAbbrechen = haken(pnPipeline, "cbAbbrechen", "bei bestimmten Datensätzen abbrechen");
    edAbbruchBedingung = zeilenEdit(pnPipeline, "edAbbruchBedingung");
    edAbbruchProtokoll = zeilenEdit(pnPipeline, "edAbbruchProtokoll");
    f->addRow(cbAbbrechen);
    f->addRow(QStringLiteral("Bedingung:"), edAbbruchBedingung);
    f->addRow(QStringLiteral("Protokoll:"), edAbbruchProtokoll);

    // By the time this fires, the new row is already current, so the old row's edits can no longer
    // be fetched here. That is why the input handlers below copy them at once.
    connect(lvTabellen, &QTreeWidget::currentItemChanged, this, [this] {
        if (!fZeigen)
            pipelineZeigen();
    });
    // The edits of the present pipeline are saved before the selection moves to the new one. The
    // new pipeline is given the manager as its owner, and nothing here deletes it.
    ConnectGuarded(nbTabHinzufuegen, &QPushButton::clicked, [this] {
        pipelineUebernehmen();
        auto* p = new TMkImport(fMgr.get());
        p->instanceName = unbenannt();
        p->SetDictionary(dbMandant);
        p->allowedOps = ImportOp(ioInsert) | ImportOp(ioUpdate);
        SetDirtyData(true);
        tabellenAufbauen(p);
        edPipeName->setFocus();
    });
    ConnectGuarded(nbTabEntfernen, &QPushButton::clicked, [this] {
        TMkImport* p = aktuellePipeline();
        if (!p)
            return;
        // The rebuild after this relies on a deleted pipeline no longer being listed by the
        // manager. Both lists are rebuilt, because the assignment page shows the rows of every
        // pipeline, including those that went with this one.
        delete p;
        SetDirtyData(true);
        tabellenAufbauen(nullptr);
        zuordnungenAufbauen(nullptr);
    });
    // The order of the pipelines also orders the assignment rows, so both lists are rebuilt. The
    // selected assignment keeps its address during the move and can be selected again.
    const auto verschieben = [this](bool hoch) {
        TMkImport* p = aktuellePipeline();
        if (!p)
            return;
        pipelineUebernehmen();
        hoch ? p->MoveUp() : p->MoveDown();
        SetDirtyData(true);
        tabellenAufbauen(p);
        zuordnungenAufbauen(aktuelleZuordnung());
    };
    ConnectGuarded(nbTabHoch, &QToolButton::clicked, [verschieben] { verschieben(true); });
    ConnectGuarded(nbTabRunter, &QToolButton::clicked, [verschieben] { verschieben(false); });
    // The name goes straight into the pipeline and its row, because pipelineUebernehmen() does not
    // copy it.
    connect(edPipeName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (TMkImport* p = aktuellePipeline()) {
            p->instanceName = t;
            lvTabellen->currentItem()->setText(0, t);
            SetDirtyData(true);
        }
    });
    ConnectGuarded(cbDatenbank, &QComboBox::activated, [this] { datenbankWaehlen(); });
    ConnectGuarded(cbTabelle, &QComboBox::activated, [this] { tabelleWaehlen(); });
    ConnectGuarded(edSuchindex, &QLineEdit::editingFinished, [this] { indexUebernehmen(); });
    ConnectGuarded(edSegment, &QLineEdit::editingFinished, [this] { segmentUebernehmen(); });
    // Showing the pipeline again updates the segment field, which can be edited only for a mode
    // other than "genau gleich" and with an index.
    ConnectGuarded(cbSuchmodus, &QComboBox::activated, [this] {
        if (TMkImport* p = aktuellePipeline()) {
            p->lookUpMode = TLookUpMode(cbSuchmodus->currentIndex());
            SetDirtyData(true);
            pipelineZeigen();
        }
    });
    // The box is copied first and shown afterwards, since pipelineZeigen() enables the condition
    // fields from the pipeline's flags and not from the boxes.
    for (QCheckBox* c : {cbEinfuegen, cbAendern, cbLoeschen, cbGruppeLoeschen, cbAuslassen, cbAbbrechen})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (fZeigen)
                return;
            pipelineUebernehmen();
            SetDirtyData(true);
            pipelineZeigen();
        });
    // Typed conditions go into the pipeline shown at once, before another one can be chosen.
    for (QLineEdit* e : {edLoeschenBedingung, edGruppierung, edAuslassenBedingung, edAuslassenProtokoll, edAbbruchBedingung, edAbbruchProtokoll})
        connect(e, &QLineEdit::textEdited, this, [this] {
            pipelineUebernehmen();
            SetDirtyData(true);
        });
    // The dialog needs the table's class to offer its fields, so a pipeline without a table opens
    // none. The form becomes dirty only when the dialog ends with OK.
    ConnectGuarded(nbFilter, &QPushButton::clicked, [this] {
        TMkImport* p = aktuellePipeline();
        if (!p || !p->instanceClass())
            return;
        std::unique_ptr<TfmKompaktFilterDetail> dlg(TFormBase::CreateForm<TfmKompaktFilterDetail>(this));
        dlg->AddFilter(p->GetValueFilter(), p->instanceClass());
        if (dlg->ShowData(dmChange) == mrOk)
            SetDirtyData(true);
    });
    return tsTabellen;
}

QWidget* TfmImportD::seiteFelder()
{
    tsFelder = new QWidget;
    tsFelder->setObjectName(QStringLiteral("tsFelder"));
    auto* g = new QGridLayout(tsFelder);
    cbTrennzeichen = new QComboBox(tsFelder);
    cbTrennzeichen->setObjectName(QStringLiteral("cbTrennzeichen"));
    cbTrennzeichen->setEditable(true);
    cbTrennzeichen->addItems({QStringLiteral("Tabulator"), QStringLiteral("Semikolon"), QStringLiteral("Komma"), QStringLiteral("Kein")});
    auto* lt = new QLabel(QStringLiteral("&Trennzeichen:"), tsFelder);
    lt->setBuddy(cbTrennzeichen);
    g->addWidget(lt, 0, 0);
    g->addWidget(cbTrennzeichen, 0, 1);
    // This signal fires for typing, choosing and setting by the program alike, hence the test
    // before marking dirty. The tooltip shows the resulting character only above code 32, so a tab
    // or a blank gives none.
    connect(cbTrennzeichen, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        const QChar c = FImportD::TrennzeichenAusText(t);
        cbTrennzeichen->setToolTip(c.unicode() > 32 ? QString(c) : QString());
        if (!fZeigen)
            SetDirtyData(true);
    });
    cbFixeLaenge = haken(tsFelder, "cbFixeLaenge", "Fixe Feldlänge");
    cbAnfuehrungszeichen = haken(tsFelder, "cbAnfuehrungszeichen", "Felder in Anführungszeichen");
    cbFeldueberschriften = haken(tsFelder, "cbFeldueberschriften", "Feldüberschriften");
    g->addWidget(cbFixeLaenge, 1, 0, 1, 2);
    g->addWidget(cbAnfuehrungszeichen, 2, 0, 1, 2);
    g->addWidget(cbFeldueberschriften, 3, 0, 1, 2);
    for (QCheckBox* c : {cbFixeLaenge, cbAnfuehrungszeichen, cbFeldueberschriften})
        connect(c, &QCheckBox::toggled, this, [this] {
            // Fixed lengths need neither separator nor quotes; lengths count only then.
            cbTrennzeichen->setEnabled(!cbFixeLaenge->isChecked());
            cbAnfuehrungszeichen->setEnabled(!cbFixeLaenge->isChecked());
            edFeldLaenge->setEnabled(cbFixeLaenge->isChecked() && lvFelder->currentItem());
            if (!fZeigen)
                SetDirtyData(true);
        });
    lvFelder = new QTreeWidget(tsFelder);
    lvFelder->setObjectName(QStringLiteral("lvFelder"));
    lvFelder->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ausdruck"), QStringLiteral("Länge")});
    lvFelder->setRootIsDecorated(false);
    g->addWidget(lvFelder, 4, 0, 1, 2);
    auto* k = new QHBoxLayout;
    nbFeldHinzufuegen = knopf(tsFelder, "nbFeldHinzufuegen", "Hinzufügen");
    nbFeldEntfernen = knopf(tsFelder, "nbFeldEntfernen", "Entfernen");
    nbFeldHoch = pfeil(tsFelder, "nbFeldHoch", Qt::UpArrow);
    nbFeldRunter = pfeil(tsFelder, "nbFeldRunter", Qt::DownArrow);
    nbErkennen = knopf(tsFelder, "nbErkennen", "Erkennen");
    for (QWidget* w : std::initializer_list<QWidget*> {nbFeldHinzufuegen, nbFeldEntfernen, nbFeldHoch, nbFeldRunter, nbErkennen})
        k->addWidget(w);
    k->addStretch(1);
    g->addLayout(k, 5, 0, 1, 2);
    // Creates the edit field in the member passed by reference. The inner handler captures only
    // this, because the parameters of this helper are gone when the user types.
    const auto feld = [&](QLineEdit*& e, const char* name, const char* text, int zeile) {
        e = zeilenEdit(tsFelder, name);
        auto* l = new QLabel(QString::fromUtf8(text), tsFelder);
        l->setBuddy(e);
        g->addWidget(l, zeile, 0);
        g->addWidget(e, zeile, 1);
        connect(e, &QLineEdit::textEdited, this, [this] {
            feldUebernehmen();
            SetDirtyData(true);
        });
    };
    feld(edFeldName, "edFeldName", "Na&me:", 6);
    feld(edFeldAusdruck, "edFeldAusdruck", "A&usdruck:", 7);
    feld(edFeldLaenge, "edFeldLaenge", "&Länge:", 8);
    edFeldLaenge->setValidator(new QIntValidator(0, 32767, edFeldLaenge));
    connect(lvFelder, &QTreeWidget::currentItemChanged, this, [this] {
        if (!fZeigen)
            feldZeigen();
    });
    // AddField() puts the new field at the end, so the last position is selected for renaming.
    ConnectGuarded(nbFeldHinzufuegen, &QPushButton::clicked, [this] {
        TImportField* fld = fMgr->AddField();
        fld->name = unbenannt();
        fld->expr = QStringLiteral("= Importfeld");
        SetDirtyData(true);
        felderAufbauen(fMgr->FieldCount() - 1);
        edFeldName->setFocus();
        edFeldName->selectAll();
    });
    // The selection stays at the same position or moves to the new last row: deleting row 2 of
    // three selects row 1. Deleting the only field gives -1, which selects nothing and makes
    // "Erkennen" available again.
    ConnectGuarded(nbFeldEntfernen, &QPushButton::clicked, [this] {
        const int i = lvFelder->indexOfTopLevelItem(lvFelder->currentItem());
        if (i < 0)
            return;
        fMgr->fields.erase(fMgr->fields.begin() + i);
        SetDirtyData(true);
        felderAufbauen(std::min(i, fMgr->FieldCount() - 1));
    });
    // The bounds are checked here as well as in tauschen(), so that a move that is not possible
    // does not mark the form dirty.
    const auto verschieben = [this](int richtung) {
        const int i = lvFelder->indexOfTopLevelItem(lvFelder->currentItem());
        if (i < 0 || i + richtung < 0 || i + richtung >= fMgr->FieldCount())
            return;
        tauschen(fMgr->fields, i, i + richtung);
        SetDirtyData(true);
        felderAufbauen(i + richtung);
    };
    ConnectGuarded(nbFeldHoch, &QToolButton::clicked, [verschieben] { verschieben(-1); });
    ConnectGuarded(nbFeldRunter, &QToolButton::clicked, [verschieben] { verschieben(1); });
    ConnectGuarded(nbErkennen, &QPushButton::clicked, [this] { nbErkennenClick(); });
    return tsFelder;
}

QWidget* TfmImportD::seiteZuordnungen()
{
    tsZuordnungen = new QWidget;
    tsZuordnungen->setObjectName(QStringLiteral("tsZuordnungen"));
    auto* g = new QGridLayout(tsZuordnungen);
    lvZuordnungen = new QTreeWidget(tsZuordnungen);
    lvZuordnungen->setObjectName(QStringLiteral("lvZuordnungen"));
    lvZuordnungen->setHeaderLabels({QStringLiteral("Datenfeld"), QStringLiteral("Ausdruck")});
    lvZuordnungen->setRootIsDecorated(false);
    g->addWidget(lvZuordnungen, 0, 0, 1, 2);
    auto* k = new QHBoxLayout;
    nbZuHinzufuegen = knopf(tsZuordnungen, "nbZuHinzufuegen", "Hinzufügen");
    nbZuEntfernen = knopf(tsZuordnungen, "nbZuEntfernen", "Entfernen");
    nbZuHoch = pfeil(tsZuordnungen, "nbZuHoch", Qt::UpArrow);
    nbZuRunter = pfeil(tsZuordnungen, "nbZuRunter", Qt::DownArrow);
    for (QWidget* w : std::initializer_list<QWidget*> {nbZuHinzufuegen, nbZuEntfernen, nbZuHoch, nbZuRunter})
        k->addWidget(w);
    k->addStretch(1);
    g->addLayout(k, 1, 0, 1, 2);
    // Helper for one labelled row; the buddy lets the label's shortcut key reach the edit field.
    const auto zeile = [&](QWidget* w, const char* text, int z) {
        auto* l = new QLabel(QString::fromUtf8(text), tsZuordnungen);
        l->setBuddy(w);
        g->addWidget(l, z, 0);
        g->addWidget(w, z, 1);
    };
    edDatenfeld = zeilenEdit(tsZuordnungen, "edDatenfeld");
    edZuAusdruck = zeilenEdit(tsZuordnungen, "edZuAusdruck");
    edZuTabelle = zeilenEdit(tsZuordnungen, "edZuTabelle");
    edZuTabelle->setReadOnly(true);
    cbDirekt = haken(tsZuordnungen, "cbDirekt", "Direkt");
    zeile(edDatenfeld, "Daten&feld:", 2);
    zeile(edZuAusdruck, "Au&sdruck:", 3);
    zeile(edZuTabelle, "Tabelle:", 4);
    g->addWidget(cbDirekt, 5, 1);
    for (QLineEdit* e : {edDatenfeld, edZuAusdruck})
        connect(e, &QLineEdit::textEdited, this, [this] {
            zuordnungUebernehmen();
            SetDirtyData(true);
        });
    connect(cbDirekt, &QCheckBox::toggled, this, [this] {
        if (fZeigen)
            return;
        zuordnungUebernehmen();
        SetDirtyData(true);
    });
    connect(lvZuordnungen, &QTreeWidget::currentItemChanged, this, [this] {
        if (!fZeigen)
            zuordnungZeigen();
    });
    // The new assignment belongs to the pipeline selected on the "Tabellen" page, not to that of
    // the assignment selected here. Without a pipeline the click does nothing.
    ConnectGuarded(nbZuHinzufuegen, &QPushButton::clicked, [this] {
        TMkImport* p = aktuellePipeline();
        if (!p)
            return;
        TImportAssignment* a = p->AddAssignment();
        a->left = unbenannt();
        SetDirtyData(true);
        zuordnungenAufbauen(a);
        edDatenfeld->setFocus();
        edDatenfeld->selectAll();
    });
    // The assignment is found by address in its own pipeline, as its row number counts over all
    // pipelines. Erasing destroys it, so the list is rebuilt without naming it.
    ConnectGuarded(nbZuEntfernen, &QPushButton::clicked, [this] {
        TImportAssignment* a = aktuelleZuordnung();
        if (!a)
            return;
        auto& v = a->objectImport()->assignments;
        v.erase(std::remove_if(v.begin(), v.end(), [a](const std::unique_ptr<TImportAssignment>& x) { return x.get() == a; }), v.end());
        SetDirtyData(true);
        zuordnungenAufbauen(nullptr);
    });
    // Moves the assignment within its own pipeline only. The vector holds unique_ptr, so swapping
    // exchanges the owners while the object stays at its address and can be selected again.
    const auto verschieben = [this](int richtung) {
        TImportAssignment* a = aktuelleZuordnung();
        if (!a)
            return;
        auto& v = a->objectImport()->assignments;
        const auto it = std::find_if(v.begin(), v.end(), [a](const std::unique_ptr<TImportAssignment>& x) { return x.get() == a; });
        const int i = int(it - v.begin());
        tauschen(v, i, i + richtung);
        SetDirtyData(true);
        zuordnungenAufbauen(a);
    };
    ConnectGuarded(nbZuHoch, &QToolButton::clicked, [verschieben] { verschieben(-1); });
    ConnectGuarded(nbZuRunter, &QToolButton::clicked, [verschieben] { verschieben(1); });
    return tsZuordnungen;
}

QWidget* TfmImportD::seiteParameter()
{
    // The page calls back for two things: a placeholder name from the form's common counter and
    // the dirty mark. It gets its names and values later, in zeigen(), and returns them before the
    // write.
    fParameter = new TDefinitionParameterSeite([this] { return unbenannt(); }, [this] { SetDirtyData(true); });
    tsParameter = fParameter;
    return tsParameter;
}

// Replaces the manager by the one built from the current record; kinds other than text get an
// empty one. zeigen() has to follow, because the list rows carry addresses into the manager
// replaced here.
void TfmImportD::managerLaden()
{
    TBaseImport* d = definitionVon(dsDataSource);
    fUnbenannt = 1;
    fMgr = std::make_unique<TImportMgr>();
    if (d->LArt_Nr() != iaText)
        return;
    fMgr = FImportD::LadeImportMgr(*d);
    // The filters belong to pipelines, so they can be loaded only after the pipelines exist.
    FImportD::LadeImportFilter(*fMgr, *d);
}

// Fills the whole form from record and manager, and ends with the first page in front and the form
// clean.
void TfmImportD::zeigen()
{
    // fZeigen is a plain flag without nesting. The rebuild methods set and clear it themselves, so
    // it is cleared here before the first of them is called.
    fZeigen = true;
    TBaseImport* d = definitionVon(dsDataSource);
    const TDateTime zuletzt = d->Lzuletzt_importiert();
    // A date part of 0 counts as "never imported" and leaves the field empty.
    edZuletzt->setText(zuletzt.DatePart() == 0 ? QString() : zuletzt.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    const TImportArt art = d->LArt_Nr();
    edArt->setText(art == iaText ? QStringLiteral("T  Text") : art == iaKompakt ? QStringLiteral("K  Kompakt") : QStringLiteral("D  DB"));
    cbTrennzeichen->setCurrentText(FImportD::TrennzeichenText(fMgr->seperator));
    cbFeldueberschriften->setChecked(fMgr->colNames);
    cbFixeLaenge->setChecked(fMgr->fixed);
    cbAnfuehrungszeichen->setChecked(fMgr->inQuotes);
    cbFeldanzIgnorieren->setChecked(art == iaText && fMgr->ignoreColCount);
    const int enc = cbCodierung->findData(int(fMgr->GetEncoding()));
    // An encoding missing from the list falls back to the first entry.
    cbCodierung->setCurrentIndex(enc < 0 ? 0 : enc);
    fZeigen = false;
    tabellenAufbauen(fMgr->pipelineCount() > 0 ? dynamic_cast<TMkImport*>(fMgr->pipeline(0)) : nullptr);
    zuordnungenAufbauen(nullptr);
    felderAufbauen(0);
    fParameter->Zeigen(fMgr->paramNames, fMgr->paramValues);
    schutzAnwenden();
    pcSeiten->setCurrentWidget(tsTabellen);
    // Must come last, since the filling above may have marked the form as changed.
    SetDirtyData(false);
}

// Locks a standard definition for everybody but the internal administrator. The file name and the
// parameter page are not among the locked controls, so they can still be set for a delivered
// definition.
void TfmImportD::schutzAnwenden()
{
    const bool editierbar = InternerAdmin || !cbStandard->isChecked();
    cbStandard->setEnabled(InternerAdmin);
    edCode->setEnabled(editierbar);
    edBezeichnung->setEnabled(editierbar);
    // Disabling a page disables its children with it, and their own enabled states come back when
    // the page is enabled again.
    for (QWidget* w : std::initializer_list<QWidget*> {tsTabellen, tsFelder, tsZuordnungen, nbAusDateiLaden, nbInDateiSpeichern})
        w->setEnabled(editierbar);
    cbFeldanzIgnorieren->setEnabled(definitionVon(dsDataSource)->LArt_Nr() == iaText);
}

// ---------------------------------------------------------------- pipelines

TMkImport* TfmImportD::aktuellePipeline() const { return zeiger<TMkImport>(lvTabellen->currentItem()); }

// Lists the pipelines in manager order and selects the requested one, or the first if none is
// requested or found. Pipelines that are no TMkImport get no row.
void TfmImportD::tabellenAufbauen(TMkImport* waehlen)
{
    fZeigen = true;
    lvTabellen->clear();
    QTreeWidgetItem* gewaehlt = nullptr;
    for (int i = 0; i < fMgr->pipelineCount(); ++i) {
        auto* p = dynamic_cast<TMkImport*>(fMgr->pipeline(i));
        if (!p)
            continue;
        // The placeholder goes into the pipeline itself and not only into the row, so that
        // Validate() sees the same name as the user.
        if (p->instanceName.isEmpty())
            p->instanceName = unbenannt();
        auto* it = new QTreeWidgetItem(lvTabellen, {p->instanceName});
        merke(it, p);
        // The first row is the fallback; a later match replaces it.
        if (p == waehlen || !gewaehlt)
            gewaehlt = it;
    }
    if (waehlen == nullptr && lvTabellen->topLevelItemCount() > 0)
        gewaehlt = lvTabellen->topLevelItem(0);
    lvTabellen->setCurrentItem(gewaehlt);
    fZeigen = false;
    // The selection was changed while fZeigen was set, so its handler did nothing and the details
    // must be shown explicitly.
    pipelineZeigen();
}

// Shows the selected pipeline and derives which controls are usable. It overwrites the inputs, so
// callers copy pending edits into the pipeline first.
void TfmImportD::pipelineZeigen()
{
    fZeigen = true;
    TMkImport* p = aktuellePipeline();
    // Without a pipeline the panel is hidden and the method stops early. The flag must still be
    // cleared on that path, or later edits would be ignored.
    pnPipeline->setVisible(p != nullptr);
    nbTabEntfernen->setEnabled(p);
    nbZuHinzufuegen->setEnabled(p);
    const int i = lvTabellen->indexOfTopLevelItem(lvTabellen->currentItem());
    nbTabHoch->setEnabled(p && i > 0);
    nbTabRunter->setEnabled(p && i + 1 < lvTabellen->topLevelItemCount());
    if (!p) {
        fZeigen = false;
        return;
    }
    edPipeName->setText(p->instanceName);
    cbDatenbank->clear();
    for (int k = 0; k < Dictionaries()->GetDictCount(); ++k)
        cbDatenbank->addItem(Dictionaries()->GetDictionary(k)->fName);
    cbDatenbank->setCurrentIndex(cbDatenbank->findText(p->GetDictName()));
    cbTabelle->clear();
    if (TDictionary* d = p->dictionary()) {
        QStringList klassen;
        for (int k = 0; k < d->GetRecordCount(); ++k)
            klassen << d->GetRecords(k)->ClassName();
        // Sorting comes first, so that the list reads alphabetically; a class name that occurs
        // twice is offered once.
        klassen.sort(Qt::CaseInsensitive);
        klassen.removeDuplicates();
        cbTabelle->addItems(klassen);
    }
    // A stored class unknown to this database stays visible as text instead of turning into an
    // empty choice.
    cbTabelle->setCurrentIndex(cbTabelle->findText(p->GetInstClassName()));
    if (cbTabelle->currentIndex() < 0)
        cbTabelle->setEditText(p->GetInstClassName());
    const TRecordClassInfo* rc = p->GetDataRecClass();
    // The index is looked up only when class, table and a positive number are all there; otherwise
    // x is null and the labels show "[kein]".
    TIndex* x = rc && rc->GetTable() && p->indexNo > 0 ? rc->GetTable()->GetIndexByNo(p->indexNo) : nullptr;
    edSuchindex->setText(p->indexNo > 0 ? QString::number(p->indexNo) : QString());
    lbSuchindex->setText(x ? x->fName : QStringLiteral("[kein]"));
    cbSuchmodus->setCurrentIndex(int(p->lookUpMode));
    const bool segmentFrei = p->lookUpMode != lmEqual && x;
    edSegment->setEnabled(segmentFrei);
    // Segments count from 0 inside and from 1 on the form: segNo 2 is shown as "3", and -1 as an
    // empty field.
    edSegment->setText(p->segNo >= 0 ? QString::number(p->segNo + 1) : QString());
    lbSegment->setText(x && p->segNo >= 0 && p->segNo < x->GetSegmentCount() ? x->GetSegment(p->segNo)->fField->fName : QStringLiteral("[kein]"));
    cbEinfuegen->setChecked(p->allowInsert());
    cbAendern->setChecked(p->allowUpdate());
    cbLoeschen->setChecked(p->allowDeleteThis());
    cbGruppeLoeschen->setChecked(p->allowDelete());
    cbAuslassen->setChecked(p->allowSkip());
    cbAbbrechen->setChecked(p->allowAbort());
    edLoeschenBedingung->setText(p->deleteThis);
    edGruppierung->setText(p->groupBy);
    edAuslassenBedingung->setText(p->skip);
    edAuslassenProtokoll->setText(p->skipMessage);
    edAbbruchBedingung->setText(p->abort);
    edAbbruchProtokoll->setText(p->abortMessage);
    // A condition can be edited only while its operation is allowed. Its text stays in the
    // pipeline when the box is cleared.
    edLoeschenBedingung->setEnabled(p->allowDeleteThis());
    edGruppierung->setEnabled(p->allowDelete());
    // The filter also needs a table, since it is built on that table's fields.
    nbFilter->setEnabled(p->allowDelete() && p->instanceClass());
    edAuslassenBedingung->setEnabled(p->allowSkip());
    edAuslassenProtokoll->setEnabled(p->allowSkip());
    edAbbruchBedingung->setEnabled(p->allowAbort());
    edAbbruchProtokoll->setEnabled(p->allowAbort());
    fZeigen = false;
}

// Copies the operations and their texts into the selected pipeline. While fZeigen is set it must
// do nothing, as the widgets are then only partly filled and would overwrite good values.
void TfmImportD::pipelineUebernehmen()
{
    TMkImport* p = aktuellePipeline();
    if (!p || fZeigen)
        return;
    TImportOps ops = 0;
    const std::pair<QCheckBox*, TImportOp> haken[] = {{cbEinfuegen, ioInsert},     {cbAendern, ioUpdate},   {cbGruppeLoeschen, ioDelete},
                                                      {cbLoeschen, ioDeleteThis}, {cbAuslassen, ioSkip}, {cbAbbrechen, ioAbort}};
    // The mask is built anew from all six boxes, so a cleared box removes its operation. With only
    // "einfügen" and "ändern" ticked, the result is the insert bit combined with the update bit.
    for (const auto& [c, op] : haken)
        if (c->isChecked())
            ops |= ImportOp(op);
    p->allowedOps = ops;
    p->deleteThis = edLoeschenBedingung->text();
    p->groupBy = edGruppierung->text();
    p->skip = edAuslassenBedingung->text();
    p->skipMessage = edAuslassenProtokoll->text();
    p->abort = edAbbruchBedingung->text();
    p->abortMessage = edAbbruchProtokoll->text();
}

// Choosing the same database again changes nothing, so it does not cost the user the table already
// set.
void TfmImportD::datenbankWaehlen()
{
    TMkImport* p = aktuellePipeline();
    if (!p || fZeigen || cbDatenbank->currentText() == p->GetDictName())
        return;
    // The conditions are saved before pipelineZeigen() fills the fields again from the pipeline.
    pipelineUebernehmen();
    // Another database: its table and index are chosen anew.
    p->SetDictName(cbDatenbank->currentText());
    p->SetInstClassName(QString());
    p->indexNo = 0;
    SetDirtyData(true);
    pipelineZeigen();
}

// Sets the record class of the pipeline from the chosen or typed text. An empty text is allowed
// and removes the table.
void TfmImportD::tabelleWaehlen()
{
    TMkImport* p = aktuellePipeline();
    if (!p || fZeigen || !p->dictionary() || cbTabelle->currentText() == p->GetInstClassName())
        return;
    pipelineUebernehmen();
    const QString klasse = cbTabelle->currentText().trimmed();
    // The box is editable, so a typed name is checked against the list, including upper and lower
    // case. The exception leaves class, index and name of the pipeline as they were.
    if (cbTabelle->findText(klasse) < 0 && !klasse.isEmpty())
        throw EValidationViolation(QStringLiteral("Die Tabelle %1 gibt es in der Datenbank %2 nicht.").arg(klasse, p->GetDictName()));
    // Index and segment numbers have meaning only within one table, so both are cleared together
    // with the change.
    p->SetInstClassName(klasse);
    p->indexNo = 0;
    p->segNo = -1;
    // The pipeline is named after its table.
    const QString name = tabellenName(p->instanceClass());
    // This also replaces a name typed by hand. Only when the class yields no table name does the
    // old one stay.
    if (!name.isEmpty())
        p->instanceName = name;
    SetDirtyData(true);
    // Both lists are rebuilt: the table row shows the new name, and the assignments show it too
    // and allow their data field only when there is a class.
    tabellenAufbauen(p);
    zuordnungenAufbauen(aktuelleZuordnung());
}

// Takes over the typed number if it names a unique index of the table and otherwise resets it to
// none. The final display replaces a refused number with an empty field.
void TfmImportD::indexUebernehmen()
{
    TMkImport* p = aktuellePipeline();
    if (!p || fZeigen)
        return;
    const int nr = edSuchindex->text().toInt();
    const TRecordClassInfo* rc = p->GetDataRecClass();
    TIndex* x = rc && rc->GetTable() && nr > 0 ? rc->GetTable()->GetIndexByNo(nr) : nullptr;
    // Only a unique index finds the one existing record.
    if (!x || !x->GetUnique()) {
        if (p->indexNo != 0)
            SetDirtyData(true);
        p->indexNo = 0;
    } else if (p->indexNo != nr) {
        p->indexNo = int16_t(nr);
        // A new index starts with its last segment: with three segments segNo becomes 2, shown as
        // "3". An unchanged number keeps the segment the user has set.
        p->segNo = int16_t(x->GetSegmentCount() - 1);
        SetDirtyData(true);
    }
    pipelineZeigen();
}

void TfmImportD::segmentUebernehmen()
{
    TMkImport* p = aktuellePipeline();
    if (!p || fZeigen)
        return;
    const int n = edSegment->text().toInt();
    // "1" becomes 0, while 0 and an empty text become -1, meaning no segment.
    const int16_t neu = n > 0 ? int16_t(n - 1) : int16_t(-1);
    if (neu != p->segNo)
        SetDirtyData(true);
    p->segNo = neu;
    pipelineZeigen();
}

// ---------------------------------------------------------------- fields

void TfmImportD::felderAufbauen(int waehlen)
{
    // Clearing and filling the list changes the current row; the flag keeps feldZeigen() from
    // running in between.
    fZeigen = true;
    lvFelder->clear();
    // One row for each field in the same order, since row i is used as index i into the fields.
    // Sorting or filtering this list would make edits hit the wrong field.
    for (const auto& fld : fMgr->fields)
        new QTreeWidgetItem(lvFelder, {fld->name, fld->expr, QString::number(fld->len)});
    if (waehlen >= 0 && waehlen < lvFelder->topLevelItemCount())
        lvFelder->setCurrentItem(lvFelder->topLevelItem(waehlen));
    // Detection appends fields to the manager, so it is offered only while there are none.
    nbErkennen->setEnabled(fMgr->FieldCount() == 0);
    fZeigen = false;
    feldZeigen();
}

// Without a valid row it empties and disables the inputs. The length can be edited only with fixed
// field lengths.
void TfmImportD::feldZeigen()
{
    fZeigen = true;
    const int i = lvFelder->indexOfTopLevelItem(lvFelder->currentItem());
    TImportField* fld = i >= 0 && i < fMgr->FieldCount() ? fMgr->fields[size_t(i)].get() : nullptr;
    edFeldName->setText(fld ? fld->name : QString());
    edFeldAusdruck->setText(fld ? fld->expr : QString());
    edFeldLaenge->setText(fld ? QString::number(fld->len) : QString());
    edFeldName->setEnabled(fld);
    edFeldAusdruck->setEnabled(fld);
    edFeldLaenge->setEnabled(fld && cbFixeLaenge->isChecked());
    nbFeldEntfernen->setEnabled(fld);
    nbFeldHoch->setEnabled(fld && i > 0);
    nbFeldRunter->setEnabled(fld && i + 1 < fMgr->FieldCount());
    fZeigen = false;
}

// Copies the three inputs into the selected field and its row. The name is trimmed because it must
// be an identifier; the expression is kept as typed.
void TfmImportD::feldUebernehmen()
{
    if (fZeigen)
        return;
    const int i = lvFelder->indexOfTopLevelItem(lvFelder->currentItem());
    if (i < 0 || i >= fMgr->FieldCount())
        return;
    TImportField* fld = fMgr->fields[size_t(i)].get();
    fld->name = edFeldName->text().trimmed();
    fld->expr = edFeldAusdruck->text();
    // The validator's limit of 32767 is the largest value int16_t holds. An empty text gives 0.
    fld->len = int16_t(edFeldLaenge->text().toInt());
    QTreeWidgetItem* it = lvFelder->currentItem();
    it->setText(0, fld->name);
    it->setText(1, fld->expr);
    it->setText(2, QString::number(fld->len));
}

// Derives the fields from the first line of the sample file. With "Tabulator" chosen and the line
// "Konto;Betrag;Text 1", the tab yields one column and fails, the semicolon yields three, and the
// fields Konto, Betrag and Text_1 are created.
void TfmImportD::nbErkennenClick()
{
    const QString datei = beispielDatei(edDateiname->text());
    QFile f(datei);
    if (datei.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EValidationViolation(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(datei.isEmpty() ? edDateiname->text() : datei));
    // At most 1 MiB is read, so a file without line breaks is not loaded whole. Cutting at the
    // first CR and then at LF handles either kind of line end.
    QByteArray roh = f.readLine(1 << 20);
    if (const qsizetype cr = roh.indexOf('\r'); cr >= 0)
        roh.truncate(cr);
    if (const qsizetype lf = roh.indexOf('\n'); lf >= 0)
        roh.truncate(lf);
    const QString zeile = AnsiToStr(roh);
    if (zeile.isEmpty())
        return;
    // A quote at the start decides for the whole line, as ZeileZerlegen() then expects every field
    // in quotes.
    const bool quotes = zeile.startsWith(u'"');
    cbAnfuehrungszeichen->setChecked(quotes);
    QStringList spalten;
    bool ok = false;
    // The separator already chosen is tried first, so it wins over the guesses. A comma is used
    // only in this way; the guesses cover tab and semicolon.
    const QString text = cbTrennzeichen->currentText();
    if (!text.isEmpty() && text != QLatin1String("Kein"))
        ok = ZeileZerlegen(zeile, FImportD::TrennzeichenAusText(text), quotes, spalten);
    // ok is assigned within the condition, so the box is changed only when the split has
    // succeeded.
    if (!ok && zeile.contains(u'\t') && (ok = ZeileZerlegen(zeile, u'\t', quotes, spalten)))
        cbTrennzeichen->setCurrentText(QStringLiteral("Tabulator"));
    if (!ok && zeile.contains(u';') && (ok = ZeileZerlegen(zeile, u';', quotes, spalten)))
        cbTrennzeichen->setCurrentText(QStringLiteral("Semikolon"));
    // Without a fitting separator no field is created, and the form is not marked dirty here.
    if (!ok)
        return;
    for (int i = 0; i < spalten.size(); ++i) {
        TImportField* fld = fMgr->AddField();
        fld->name = FeldnameAusSpalte(spalten[i], i + 1);
        fld->expr = QStringLiteral("= Importfeld");
    }
    // The names came from the first line, so that line has to count as headings and not as data.
    cbFeldueberschriften->setChecked(true);
    SetDirtyData(true);
    felderAufbauen(0);
}

// ---------------------------------------------------------------- assignments

TImportAssignment* TfmImportD::aktuelleZuordnung() const { return zeiger<TImportAssignment>(lvZuordnungen->currentItem()); }

// Lists the assignments of all pipelines one after the other, in pipeline order. Validate() counts
// in the same order to find a row, so the two loops must stay alike.
void TfmImportD::zuordnungenAufbauen(TImportAssignment* waehlen)
{
    fZeigen = true;
    lvZuordnungen->clear();
    QTreeWidgetItem* gewaehlt = nullptr;
    for (int i = 0; i < fMgr->pipelineCount(); ++i)
        for (const auto& a : fMgr->pipeline(i)->assignments) {
            auto* it = new QTreeWidgetItem(lvZuordnungen, {a->left, a->right});
            merke(it, a.get());
            if (a.get() == waehlen)
                gewaehlt = it;
        }
    if (!gewaehlt && lvZuordnungen->topLevelItemCount() > 0)
        gewaehlt = lvZuordnungen->topLevelItem(0);
    lvZuordnungen->setCurrentItem(gewaehlt);
    fZeigen = false;
    zuordnungZeigen();
}

// The table shown is the name of the pipeline that owns the assignment, which need not be the one
// selected on the first page.
void TfmImportD::zuordnungZeigen()
{
    fZeigen = true;
    TImportAssignment* a = aktuelleZuordnung();
    edDatenfeld->setText(a ? a->left : QString());
    edZuAusdruck->setText(a ? a->right : QString());
    edZuTabelle->setText(a ? a->objectImport()->instanceName : QString());
    cbDirekt->setChecked(a && a->direct);
    // The data field can be edited only when the owning pipeline has a table.
    edDatenfeld->setEnabled(a && a->objectImport()->instanceClass());
    edZuAusdruck->setEnabled(a);
    cbDirekt->setEnabled(a);
    nbZuEntfernen->setEnabled(a);
    // Both arrows stay enabled for any assignment, because the row number does not tell its place
    // in its own pipeline. With two rows in the first pipeline, the third row is the first of the
    // next one and cannot move up.
    nbZuHoch->setEnabled(a);
    nbZuRunter->setEnabled(a);
    fZeigen = false;
}

// Copies the inputs into the selected assignment and refreshes its row in place, so the list need
// not be rebuilt while the user types.
void TfmImportD::zuordnungUebernehmen()
{
    TImportAssignment* a = aktuelleZuordnung();
    if (!a || fZeigen)
        return;
    a->left = edDatenfeld->text().trimmed();
    a->right = edZuAusdruck->text();
    a->direct = cbDirekt->isChecked();
    lvZuordnungen->currentItem()->setText(0, a->left);
    lvZuordnungen->currentItem()->setText(1, a->right);
}

// ---------------------------------------------------------------- checks and files

void TfmImportD::Validate()
{
    // The checks run in a fixed order: pipeline names, then fields, then assignments and
    // conditions. Each stage uses what the one before has established.
    TFormBaseCode::Validate();
    if (definitionVon(dsDataSource)->LArt_Nr() != iaText)
        return;
    feldUebernehmen();
    pipelineUebernehmen();
    zuordnungUebernehmen();
    // Pipelines: each a name of its own, used by the formulas.
    QStringList namen;
    for (int i = 0; i < fMgr->pipelineCount(); ++i) {
        TObjectImport* p = fMgr->pipeline(i);
        // Brings the failing pipeline into view before the exception, so the message appears with
        // its row selected.
        const auto waehle = [&] {
            pcSeiten->setCurrentWidget(tsTabellen);
            lvTabellen->setCurrentItem(lvTabellen->topLevelItem(i));
        };
        if (!istBezeichner(p->instanceName)) {
            waehle();
            throw EValidationViolation(QStringLiteral("Ungültiger Bezeichner \"%1\" der Tabelle.").arg(p->instanceName));
        }
        // Upper and lower case do not distinguish names: "Konten" and "KONTEN" clash.
        if (namen.contains(p->instanceName, Qt::CaseInsensitive)) {
            waehle();
            throw EValidationViolation(QStringLiteral("Die Bezeichnung \"%1\" kommt mehrfach vor.").arg(p->instanceName));
        }
        namen << p->instanceName;
        p->Name = p->instanceName;
    }
    // Fields: identifiers, none named like a pipeline; their expressions parse.
    TFormula feldFormel;
    // A formula of its own for the fields, in which only "Importfeld" is added. Parsing needs the
    // name and type of a variable, not a line of an import file.
    feldFormel.AddCalculatedVariable(
        QStringLiteral("Importfeld"), [](const QString&) { return ValueClassOfType(ftString)->CreateFromStr(QString()); }, ftString);
    QStringList felder;
    for (int i = 0; i < fMgr->FieldCount(); ++i) {
        TImportField* fld = fMgr->fields[size_t(i)].get();
        try {
            if (!istBezeichner(fld->name))
                throw EValidationViolation(QStringLiteral("Ungültiger Bezeichner."));
            if (namen.contains(fld->name, Qt::CaseInsensitive) || felder.contains(fld->name, Qt::CaseInsensitive))
                throw EValidationViolation(QStringLiteral("Die Bezeichnung \"%1\" kommt mehrfach vor.").arg(fld->name));
            // Must succeed for every field before the next stage, which registers each field under
            // its result type.
            fld->Parse(&feldFormel);
        } catch (...) {
            pcSeiten->setCurrentWidget(tsFelder);
            lvFelder->setCurrentItem(lvFelder->topLevelItem(i));
            edFeldName->setFocus();
            // Passes on the original exception with its message; the lines before it only lead the
            // user to the field.
            throw;
        }
        felder << fld->name;
    }
    // Assignments and conditions parse with the fields and all pipelines.
    TFormula* formel = fMgr->GetFormula();
    for (const auto& fld : fMgr->fields) {
        // This formula belongs to the manager and outlives the check, so a variable of the same
        // name is removed before it is added again.
        formel->RemoveVariable(fld->name);
        // The type is copied, so the function kept by the formula holds no reference to the loop's
        // field.
        const TFormulaType typ = fld->resultType;
        formel->AddCalculatedVariable(fld->name, [typ](const QString&) { return ValueClassOfType(typ)->CreateFromStr(QString()); }, typ);
    }
    // The variables serve only the check. The guard removes them after success and also when one
    // of the throws below leaves the method.
    const auto aufraeumen = qScopeGuard([&] {
        for (const auto& fld : fMgr->fields)
            formel->RemoveVariable(fld->name);
    });
    // Counts the assignments across all pipelines and so gives the row in lvZuordnungen, whereas i
    // gives only the pipeline.
    int zeile = 0;
    for (int i = 0; i < fMgr->pipelineCount(); ++i) {
        auto* p = dynamic_cast<TMkImport*>(fMgr->pipeline(i));
        for (const auto& a : fMgr->pipeline(i)->assignments) {
            try {
                // The left side is set up even when the right side is empty; an empty expression
                // is accepted and just not parsed.
                a->SetupLeft();
                if (!a->right.trimmed().isEmpty())
                    a->Parse(formel);
            } catch (...) {
                pcSeiten->setCurrentWidget(tsZuordnungen);
                lvZuordnungen->setCurrentItem(lvZuordnungen->topLevelItem(zeile));
                edZuAusdruck->setFocus();
                throw;
            }
            ++zeile;
        }
        if (!p)
            continue;
        const std::pair<const QString*, QCheckBox*> bedingungen[] = {{&p->deleteThis, cbLoeschen},   {&p->groupBy, cbGruppeLoeschen},
                                                                     {&p->skip, cbAuslassen},       {&p->skipMessage, cbAuslassen},
                                                                     {&p->abort, cbAbbrechen},      {&p->abortMessage, cbAbbrechen}};
        // A text that is filled in is parsed even while its box is not ticked, so a condition put
        // aside can still stop the save.
        for (const auto& [text, haken] : bedingungen) {
            if (text->trimmed().isEmpty())
                continue;
            try {
                fMgr->ParseFormula(*text);
            } catch (...) {
                pcSeiten->setCurrentWidget(tsTabellen);
                lvTabellen->setCurrentItem(lvTabellen->topLevelItem(i));
                // The focus goes to the box and not to the text, because the text field is
                // disabled while its box is not ticked.
                haken->setFocus();
                throw;
            }
        }
    }
}

// A new record has to be stored even without a change, as it does not exist yet. Returns false
// when saving did not succeed, and the caller then stops.
bool TfmImportD::gespeichert()
{
    if (dirtyData() || InsertModes.Contains(fMode))
        return CheckSaved();
    return true;
}

void TfmImportD::LoadFromStream(QIODevice& s)
{
    TBaseImport* d = definitionVon(dsDataSource);
    TImport kopf;
    bool mitFiltern = false;
    try {
        mitFiltern = ZIM::LoadHeader(kopf, s);
    } catch (const EAbortWithTransaction&) {
        // An empty file holds no definition.
        return;
    }
    // The body starts where the header ended. The position is kept because the check rewinds the
    // stream, so the device must support seeking.
    const qint64 rumpf = s.pos();
    // The whole file is checked before anything of it is stored.
    s.seek(0);
    ZIM::Lesen(s);
    if (fMode != dmChange) {
        // Values from the file only fill gaps: a code, name or file name the user has already
        // entered stays.
        if (edCode->GetAsLongint() == 0)
            edCode->SetAsLongint(int(kopf.fCode));
        if (edBezeichnung->text().trimmed().isEmpty())
            edBezeichnung->SetText(kopf.LBezeichnung().trimmed());
        if (edDateiname->text().trimmed().isEmpty())
            edDateiname->SetText(kopf.LDateiname().trimmed());
        fMgr = std::make_unique<TImportMgr>();
        SetDirtyData(true);
        // The body goes into the stored definition, so a new one is stored first.
        if (!CheckSaved())
            return;
        // The record is fetched again, since the pointer taken before the save need not be the
        // current one.
        d = definitionVon(dsDataSource);
    }
    s.seek(rumpf);
    ZIM::LoadBody(*d, s, mitFiltern);
    // zeigen() ends by marking the form clean, so the state from before is kept here and restored
    // afterwards.
    const bool geaendert = dirtyData();
    managerLaden();
    zeigen();
    SetDirtyData(geaendert);
}

void TfmImportD::SaveToStream(QIODevice& s) { ZIM::SaveAnyImportToStream(s, *definitionVon(dsDataSource)); }

// Cancelling the dialog leaves everything as it is. The file is opened only for reading and closes
// itself, also when loading throws.
void TfmImportD::AusDateiLaden()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Import Konfiguration öffnen");
    r.filter = QStringLiteral("Veltara Import|*.zim");
    r.fileName = definitionVon(dsDataSource)->LBezeichnung().trimmed() + QStringLiteral(".zim");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QFile f(r.fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(r.fileName));
    LoadFromStream(f);
}

// Saves first, so that the file is written from the stored definition and not from one with open
// edits; if the save fails or is refused, no dialog appears.
void TfmImportD::InDateiSpeichern()
{
    if (!gespeichert())
        return;
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Import Konfiguration speichern");
    r.filter = QStringLiteral("Veltara Import|*.zim");
    // The definition's name is free text and may hold characters a file name cannot, so it is
    // cleaned before it is proposed.
    r.fileName = CleanFilename(definitionVon(dsDataSource)->LBezeichnung().trimmed()) + QStringLiteral(".zim");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = r.fileName;
    // Only a name without any suffix is extended: "Konten" becomes "Konten.zim", while
    // "Konten.txt" stays.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zim");
    // The export is built completely in memory, so an exception while producing it occurs before
    // the target file is touched.
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    SaveToStream(puffer);
    // The previous file stays until the new one is complete.
    QSaveFile f(datei);
    // The number of bytes written is compared too, so a partial write counts as failure and is
    // never committed.
    if (!f.open(QIODevice::WriteOnly) || f.write(puffer.data()) != puffer.data().size() || !f.commit())
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
}
