#include "app/printing/ListenDruckLauf.h"

#include "app/printing/IAttachedFiles.h"

#include "app/printing/ListenDruck.h"
#include "app/printing/PdfNachbearbeitung.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/ReportObjekte.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/VeltaraLibrary.h"
#include "app/printing/XMLDruckMgr.h"

#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "report/preview/ReportPreview.h"
#include "report/preview/ReportPrintCancel.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/SharedExcLogger.h"

#include "base/dialogs/FilterKompaktD.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/BaseRecords.h"
#include "base/records/Filters.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/UpdateUtils.h"
#include "base/utils/Ziputils.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <QtCore/QSet>

#include <optional>
#include <set>
#include <vector>

namespace ListenDruck {

namespace {

TVorschauZeigen& vorschauHook()
{
    static TVorschauZeigen h;
    return h;
}

std::function<void(const QString&)>& dateiHook()
{
    static std::function<void(const QString&)> h;
    return h;
}

TEMailTextCallback& eMailTextCallback()
{
    static TEMailTextCallback c;
    return c;
}

[[noreturn]] void fehler(const QString& text) { throw EValidationViolation(text); }

// The previews open at the moment (innermost last) and the root of the runs around them.
std::vector<TNachdruck*>& offeneVorschauen()
{
    static std::vector<TNachdruck*> v;
    return v;
}
TRecord*& laufWurzel()
{
    static TRecord* w = nullptr;
    return w;
}
// A reprint from the preview of the innermost run: its preview flag and medium.
std::optional<TNachdruck>& nachdruckDesLaufs()
{
    static std::optional<TNachdruck> n;
    return n;
}

// Set while a run prints its successor forms: only the first form brings the record's files.
bool& nachfolgerLaeuft()
{
    static bool n = false;
    return n;
}

// The record the document stands for: the run's root, else the object pipeline 1 prints from.
TRecord* dokumentDesLaufs(TPipelineMgr& m)
{
    if (TRecord* w = laufWurzel())
        return w;
    auto* p = m.GetPipelineCount() >= 2 ? dynamic_cast<TObjectPipeline*>(m.GetPipeline(1)) : nullptr;
    return p ? dynamic_cast<TRecord*>(p->GetInstance().AsObject()) : nullptr;
}

// The files the printed record brings along, for the first form of a run.
IAttachedFiles* anlagenDesDokuments(TPipelineMgr& m, const TDruckInfo& di)
{
    if (nachfolgerLaeuft() || di.Kopie != 0)
        return nullptr;
    return dynamic_cast<IAttachedFiles*>(dokumentDesLaufs(m));
}

QString imProgrammordner(const QString& datei)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(datei.trimmed());
}

// Links and named places of the pages, in points, for the PDF finishing; program functions
// ("-" links) have no meaning outside the program and stay out.
class TLinkSammler : public TReportDevice {
public:
    explicit TLinkSammler(TReportDevice& innen)
        : m_innen(innen)
    {
    }
    bool Start(const QString& name) override { return weiter(m_innen.Start(name)); }
    bool Page(const TReportPage& page) override
    {
        ++m_seite;
        if (page.relativePageNo == 1)
            ersteSeiten.push_back(m_seite);
        constexpr double umPt = 25400.0 / 72.0;
        for (const TDrawCommand& c : page.commands) {
            const QString ziel = c.linkExtraDev.isEmpty() ? c.link : c.linkExtraDev;
            if (!ziel.isEmpty() && !ziel.startsWith(QLatin1Char('-')))
                links.push_back({m_seite, c.left / umPt, c.top / umPt, c.width / umPt, c.height / umPt, ziel});
            if (!c.anchor.isEmpty())
                ziele.push_back({c.anchor, m_seite, c.top / umPt});
        }
        return weiter(m_innen.Page(page));
    }
    bool Finish() override { return weiter(m_innen.Finish()); }
    void Abort() override { m_innen.Abort(); }
    int Seiten() const { return m_seite; }

    std::vector<TPdfLink> links;
    std::vector<TPdfZiel> ziele;
    // The pages that begin a document of the report (relative page 1).
    std::vector<int> ersteSeiten;

private:
    bool weiter(bool ok)
    {
        if (!ok)
            Fail(m_innen.Error());
        return ok;
    }
    TReportDevice& m_innen;
    int m_seite = 0;
};

QString sauber(const QString& name)
{
    QString s = name;
    static const QRegularExpression verboten(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    s.replace(verboten, QStringLiteral("_"));
    s = s.trimmed();
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        s = QStringLiteral("Ausdruck");
    return s.left(120);
}

TPrintOptions optionen(const TDruckInfo& di)
{
    TPrintOptions o;
    o.documentName = di.Dokumentname;
    o.numberFormat = TNumberFormat::Current();
    o.toScreen = di.Bildschirm;
    o.fileDevice = !di.Bildschirm && (di.Druckmedium == dmDatei || di.Druckmedium == dmEMail);
    std::vector<Printerinfo::TSeitenbereich> b;
    if (!Printerinfo::SeitenlisteLesen(di.Seiten, b))
        fehler(QStringLiteral("Die Seitenangabe \"%1\" ist ungültig.").arg(di.Seiten));
    for (const auto& r : b)
        for (int p = r.von; p <= r.bis && p <= 100000; ++p)
            o.pages.append(p);
    return o;
}

// Runs the engine into the device; a failed or cancelled run removes what the device began.
void erzeugen(TPipelineMgr& m, TReportDevice& d, const TPrintOptions& o)
{
    // The pages read one snapshot with one set of locks instead of a read transaction per record.
    const TEngineReadScope einSchnappschuss;
    const TPrintResult r = TReportEngine(m).Print(d, o);
    if (!r.ok)
        fehler(QStringLiteral("Der Ausdruck ist fehlgeschlagen: %1").arg(r.error.isEmpty() ? d.Error() : r.error));
    if (r.pageCount == 0 && o.pages.isEmpty())
        fehler(QStringLiteral("Der Ausdruck hat keine Seiten ergeben."));
}

// The delimiter of the report's text file type; 0 writes fixed columns.
char textTrenner(const TPipelineMgr& m)
{
    const QString typ = m.Report() ? m.Report()->Str(QStringLiteral("TextFileType")) : QString();
    if (typ == QLatin1String("ftComma"))
        return ',';
    if (typ == QLatin1String("ftTab"))
        return '\t';
    if (typ.startsWith(QLatin1String("ftFixed")))
        return 0;
    return ';';
}

// The logged-in user signs as the author of every written document.
QString benutzerName()
{
    return systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->LName().trimmed() : QString();
}

TPdfOptions dokumentOptionen(const TDruckInfo& di)
{
    TPdfOptions po;
    po.title = di.Dokumentname;
    po.author = benutzerName();
    po.creator = QStringLiteral("Veltara ") + VeltaraConst::ProductShortName();
    return po;
}

QString pdfSchreiben(TPipelineMgr& m, TDruckInfo& di, const TPrintOptions& o, const QString& datei, bool schuetzen)
{
    TPdfOptions po = dokumentOptionen(di);
    po.resolution = di.VerwendeExtraDevPDFDevice ? 300 : 1200;
    auto pdf = CreatePdfDevice(datei, po);
    TLinkSammler sammler(*pdf);
    erzeugen(m, sammler, o);
    const QString passwort = schuetzen ? PDFPasswort(di) : QString();
    const bool inZip = !passwort.isEmpty() && MandantDivEinstellung2 && MandantDivEinstellung2->LPDFinZIP();
    QString f;
    if (!PdfNachbearbeitung::Bearbeiten(datei, sammler.links, sammler.ziele, inZip ? QString() : passwort, f, po.author)) {
        QFile::remove(datei);
        fehler(f);
    }
    return inZip ? passwort : QString();
}

void signieren(TDruckInfo& di, const QString& datei)
{
    if (di.SignPDFBat.isEmpty())
        return;
    QString f;
    if (!SignierePDF(di.SignPDFBat, datei, f)) {
        QFile::remove(datei);
        fehler(f);
    }
}

QString zippen(const QString& datei, const QString& passwort)
{
    const QFileInfo fi(datei);
    const QString zip = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".zip");
    QFile::remove(zip);
    try {
        TZip z;
        z.SetRootDir(fi.absolutePath());
        z.SetZipPassword(passwort);
        z.ZipFiles(zip, {datei}, false, false);
    } catch (const Exception& e) {
        QFile::remove(zip);
        fehler(QStringLiteral("Die ZIP-Datei \"%1\" konnte nicht erstellt werden: %2").arg(zip, e.Message()));
    }
    QFile::remove(datei);
    return zip;
}

QString standardText()
{
    return QString(60, QLatin1Char('_')) + QStringLiteral("\r\n")
        + QStringLiteral("Dieser E-Mail ist ein Ausdruck aus der %1 als Anlage beigefügt. Um diesen Ausdruck "
                         "anzuzeigen oder auszudrucken doppelklicken Sie auf diese Anlage.")
              .arg(qApp ? QCoreApplication::applicationName() : QString());
}

bool drucken(TPipelineMgr& m, TDruckInfo& di, const TPrintOptions& o)
{
    TDruckerEinrichtung d = di.Printer();
    QString name = di.Treiber.trimmed();
    if (name.isEmpty() || name == kLautFormular)
        name = di.Formular() ? di.Formular()->Formulardrucker().trimmed() : QString();
    if (name.isEmpty() || name == QLatin1String("Default"))
        name = Printerinfo::DefaultPrinter();
    if (name.isEmpty())
        fehler(QStringLiteral("Es ist kein Drucker ausgewählt und kein Standarddrucker eingerichtet."));
    if (d.Name != name) {
        // Not the printer the dialog set up: the report's setting decides the duplex.
        d = TDruckerEinrichtung();
        d.Name = name;
        d.Duplex = ReportDuplex(m);
    }
    // Sorted copies are separate runs of the runner; one run prints one set.
    d.Exemplare = di.Sortiert ? 1 : std::max(1, di.Exemplare);
    d.Sortiert = false;
    // The printer's copies repeat the whole job, sub-reports included: each prints one set of
    // its own, else it would come copies times copies.
    if (TMkReport* r = m.Report()) {
        r->ForEach([](TRComponent* c) {
            if (auto* sub = dynamic_cast<TRSubReport*>(c); sub && sub->ChildReport())
                sub->ChildReport()->SetProp(QStringLiteral("PrinterSetup.Copies"), 1);
        });
        r->SetProp(QStringLiteral("BinSwitchingUseAbsolutPageNo"), di.SchachtNachAbsoluterSeite);
    }
    // The form's trays on its own printer, unless the dialog chose a tray other than its first.
    if (di.Druckmedium == dmDrucker && d.SchachtErsteSeite.isEmpty() && di.Formular()
        && di.Formular()->Formulardrucker().startsWith(name, Qt::CaseInsensitive)) {
        const QString erste = di.Formular()->LSchachtBez(1).trimmed();
        if (d.Schacht.isEmpty() || d.Schacht.compare(erste, Qt::CaseInsensitive) == 0) {
            d.SchachtErsteSeite = erste;
            d.Schacht = di.Formular()->LSchachtBez(2).trimmed();
        }
    }
    if (di.Druckmedium == dmFax && di.Adressierung.trimmed().isEmpty())
        fehler(QStringLiteral("Eine Faxnummer für %1 fehlt.").arg(di.Dokumentname));

    const QString tmp = QDir::temp().filePath(QStringLiteral("druck-%1-%2.pdf")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(reinterpret_cast<quintptr>(&di), 0, 16));
    TPrintOptions po = o;
    po.toScreen = false;
    TPdfOptions pdfo;
    pdfo.title = di.Dokumentname;
    auto pdf = CreatePdfDevice(tmp, pdfo);
    TLinkSammler zaehler(*pdf);
    erzeugen(m, zaehler, po);
    Printerinfo::TCupsAuftrag a;
    a.pdfDatei = tmp;
    a.titel = di.Dokumentname;
    a.seitenAnzahl = zaehler.Seiten();
    // Switching by relative page: every document of the job begins from the first-page tray.
    if (!di.SchachtNachAbsoluterSeite)
        a.ersteSeiten = zaehler.ersteSeiten;
    a.faxnummer = di.Druckmedium == dmFax ? di.Adressierung.trimmed() : QString();
    QString f;
    const bool ok = Printerinfo::Drucken(d, a, f);
    QFile::remove(tmp);
    if (!ok)
        fehler(f);
    if (IAttachedFiles* anlagen = di.Druckmedium == dmDrucker ? anlagenDesDokuments(m, di) : nullptr) {
        for (int i = 0; i < anlagen->PrintDocumentCount(); ++i) {
            const QString dok = imProgrammordner(anlagen->PrintDocumentFileName(i));
            if (!QFileInfo(dok).isFile())
                fehler(QStringLiteral("Das Dokument '%1' kann nicht gedruckt werden, da es nicht existiert!").arg(dok));
            if (!PrintDoc(dok))
                fehler(QStringLiteral("Das Dokument '%1' konnte nicht gedruckt werden.").arg(dok));
        }
    }
    return true;
}

// Expressions of print forms: a field name or a quoted text as the engine reads them, anything
// else a formula of the formula language (with the report functions), the fields of the
// manager's pipelines as its variables. An error prints as such, never as an empty text.
// A field's type in a formula: by the value the pipeline stands on; before any record (the
// form editor's pipelines) by the property of the pipeline's record class, else text.
TFormulaType feldTyp(const TDataPipeline& p, const QString& name)
{
    if (!p.Eof()) {
        switch (p.FieldValue(name).typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: return ftInteger;
        case QMetaType::Double: return ftReal;
        case QMetaType::Bool: return ftBoolean;
        default: return ftString;
        }
    }
    const TClassInfo* klasse = p.RecordClass();
    const TPropInfo* prop = klasse ? TypInfoProxy::GetPropInfo(klasse, name) : nullptr;
    if (!prop)
        return ftString;
    const TValueClass vc = TCPropInfo(klasse, prop).GetValueClass();
    return vc ? TypeOfValueClassEx(vc) : ftString;
}

// The dotted names a formula reads outside its texts ("SummeOffenAm.Betrag_Primaer * 2"), as
// its scanner takes them: a pipeline that serves such a path gives it as a variable.
QStringList pfadeIn(const QString& formel)
{
    const auto buchstabe = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    QStringList pfade;
    for (qsizetype i = 0; i < formel.size();) {
        const QChar c = formel[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote ends the text and opens the next, which is skipped the same way.
            const qsizetype ende = formel.indexOf(c, i + 1);
            i = ende < 0 ? formel.size() : ende + 1;
        } else if (buchstabe(c)) {
            qsizetype j = i + 1;
            while (j < formel.size() && (buchstabe(formel[j]) || formel[j].isDigit() || formel[j] == u'.'))
                ++j;
            const QString name = formel.mid(i, j - i);
            if (TDataPipeline::IsFieldPath(name) && !pfade.contains(name))
                pfade << name;
            i = j;
        } else if (c.isDigit()) {
            while (i < formel.size() && (formel[i].isDigit() || formel[i] == u'.' || buchstabe(formel[i])))
                ++i;
        } else
            ++i;
    }
    return pfade;
}

// Each field of the pipeline not yet known as a variable, and each of the formula's paths the
// pipeline serves, read afresh at every evaluation.
void felderAlsVariablen(TFormula& f, const TDataPipeline& p, QSet<QString>& bekannt, const QStringList& pfade = {})
{
    QStringList namen = p.FieldNames();
    for (const QString& pfad : pfade)
        if (!bekannt.contains(pfad.toUpper()) && p.SupportField(pfad))
            namen << pfad;
    for (const QString& name : namen) {
        if (bekannt.contains(name.toUpper()))
            continue;
        bekannt.insert(name.toUpper());
        const TFormulaType typ = feldTyp(p, name);
        f.AddCalculatedVariable(name, [pp = &p, name, typ](const QString&) -> std::unique_ptr<TValue> {
            const QVariant w = pp->FieldValue(name);
            switch (typ) {
            case ftInteger: return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), int32_t(w.toLongLong()));
            case ftReal: return TValueExtended::CreateAsCopy(w.toDouble());
            case ftBoolean: return TValueBoolean::CreateAsCopy(w.toBool());
            default: return TValueString::CreateAsCopy(w.toString());
            }
        }, typ);
    }
}

// The run's print-system object by its pipeline's name: "PrintSystem.DruckInfo.Exemplare".
void systemObjekt(TFormula& f, const TPipelineMgr& m)
{
    if (TPrintSytem* sys = PrintSytemVon(m))
        f.AddSimpleObject(m.PrintSystem()->Name().isEmpty() ? QStringLiteral("PrintSystem") : m.PrintSystem()->Name(),
                          TInstance(sys));
}

QString ausdruckAuswerten(const TPipelineMgr& m, const QString& ausdruck, const TDataPipeline* pipeline)
{
    const QString e = ausdruck.trimmed();
    if (pipeline && pipeline->SupportField(e))
        return pipeline->FieldValue(e).toString();
    if (const TDataPipeline* p = m.PipelineForField(e))
        return p->FieldValue(e).toString();
    if (e.size() >= 2 && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\''))
        && !e.mid(1, e.size() - 2).contains(QLatin1Char('\'')))
        return e.mid(1, e.size() - 2);
    if (e.isEmpty())
        return e;
    InitDrucksystem();
    TFormula f;
    // The form's own library goes before the standard one for this formula alone (taken out
    // again, it is free for the next).
    // A chain of libraries (the XML functions before a factory's) is taken out member by member
    // and linked up again, so that the next formula finds it whole.
    struct EigeneBibliothek {
        TFormula& f;
        std::vector<TLibrary*> kette;
        ~EigeneBibliothek()
        {
            for (TLibrary* l : kette)
                f.RemoveLibrary(l);
            for (size_t i = kette.size(); i > 1; --i)
                kette[i - 2]->AddLibrary(kette[i - 1]);
        }
    } eigene {f, {}};
    for (TLibrary* l = m.Library(); l; l = l->NextLibrary())
        eigene.kette.push_back(l);
    if (!eigene.kette.empty())
        f.InsertLibrary(eigene.kette.front());
    QSet<QString> bekannt;
    const QStringList pfade = pfadeIn(e);
    auto felderVon = [&](const TDataPipeline* p) {
        if (p && !p->Eof())
            felderAlsVariablen(f, *p, bekannt, pfade);
    };
    felderVon(pipeline);
    for (int i = 1; i < m.GetPipelineCount(); ++i)
        felderVon(m.GetPipeline(i));
    systemObjekt(f, m);
    try {
        f.SetFormula(e);
        f.Eval();
        return f.Result() ? f.Result()->GetAsString() : QString();
    } catch (const Exception& ex) {
        return QStringLiteral("#Fehler: ") + ex.Message();
    }
}

// One output on a printer, fax or file medium (the preview aside).
bool ausgeben(TPipelineMgr& m, TDruckInfo& di, const TPrintOptions& o);
// The run of DruckeListe: copies and successors.
bool druckeListeLauf(TPipelineMgr& m, TDruckInfo& di, TRecord* wurzel, TUniversalFilter* filter, int8_t keyNo);

// The filter dialog opens over the main window (fitted to its work area); without one, in the
// middle of the screen.
void zentriereAufHauptfenster(TFormBase& dlg)
{
    TFormBase* haupt = TApplication::Instance().MainForm();
    if (haupt && haupt != &dlg)
        dlg.SetTopLeftCentered(haupt->BoundsRect());
    else
        dlg.SetTopLeftCentered();
}

// The users' filters and parameters, the caller's filter or the filter dialog, and the filter
// texts of the run; false when the user cancelled the dialog.
bool bereiteDruckVor(TPipelineMgr& m, TDruckInfo& di, TUniversalFilter* filter, int8_t keyNo)
{
    TFormular* form = di.Formular();
    if (form)
        LadeFilterProfile(m, *form, CurrentUserID);
    UebernimmParameterwerte(m, form ? form->fID : -1);
    TDataPipeline* haupt = HauptPipeline(m);
    for (int i = 1; i < m.GetPipelineCount(); ++i)
        if (TDataPipeline* p = m.GetPipeline(i))
            p->SetCallerFilter(nullptr);
    const bool einzelsatz = haupt && IstEinzelsatzPipeline(*haupt);
    if (filter && haupt && !einzelsatz && haupt->ValueFilterObj()->GetIsEmpty()) {
        // The list's own filter and order; the users' profiles stay as they are.
        // Only a pipeline that tests its rows can take it; the others print unfiltered as before.
        if (haupt->FiltersRecords()) {
            if (keyNo >= 0)
                haupt->SetProp(QStringLiteral("KeyNo"), int(keyNo));
            haupt->SetCallerFilter(filter);
        }
    } else if (!m.Bool(QStringLiteral("FromFactory")) || m.Bool(QStringLiteral("ShowDialog"))) {
        std::unique_ptr<TfmKompaktFilterDetail> dlg(TFormBase::CreateForm<TfmKompaktFilterDetail>(QApplication::activeWindow()));
        TResetFilterClosure reset(m, *dlg, CurrentUserID, form);
        dlg->OnRuecksetzen = [&reset] { reset.ClearFilterEvent(); };
        bool sortierung = true;
        const bool keiner = reset.RefreshFilterDlg(sortierung);
        if (!keiner && haupt) {
            const bool mitSortierung = sortierung && haupt->Is(TMkPipeline::StaticClass());
            dlg->SetKeyNo(mitSortierung ? int8_t(haupt->Int(QStringLiteral("KeyNo"))) : int8_t(-1));
            zentriereAufHauptfenster(*dlg);
            if (dlg->ShowData(dmChange) != mrOk)
                return false;
            if (mitSortierung && dlg->keyNo() >= 0)
                haupt->SetProp(QStringLiteral("KeyNo"), int(dlg->keyNo()));
        }
        if (form)
            SpeichereFilterProfile(m, *form, CurrentUserID);
    }
    FuelleFiltertexte(m);
    return true;
}

} // namespace

void SetVorschauHook(TVorschauZeigen hook) { vorschauHook() = std::move(hook); }

void ZentriereAufHauptfenster(QWidget& fenster)
{
    const TFormBase* haupt = TApplication::Instance().MainForm();
    if (!haupt || !haupt->isVisible() || haupt == &fenster)
        return;
    QRect r(QPoint(0, 0), fenster.frameGeometry().size());
    r.moveCenter(haupt->frameGeometry().center());
    fenster.move(r.topLeft());
}

void VorschaubreiteAnwenden(TfmPreview& vorschau)
{
    if (!MandantDivEinstellung2)
        return;
    switch (MandantDivEinstellung2->DruckvorschauBreite) {
    case 0: vorschau.SetGanzeBreite(true); break;
    case 2:
        vorschau.SetBenutzerbreite(MandantDivEinstellung2->LDruckvorschauBenutzerbreite(),
                                   MandantDivEinstellung2->LDruckvorschauBenutzerbreiteLS());
        break;
    default: break;
    }
}
void SetDateiAusgabeHook(std::function<void(const QString&)> hook) { dateiHook() = std::move(hook); }
void SetAktualisierungsCallback(TEMailTextCallback callback) { eMailTextCallback() = std::move(callback); }

QString Dateiendung(TDruckdateiformat f)
{
    switch (f) {
    case dfZDA: return QStringLiteral(".zda");
    case dfPDF: return QStringLiteral(".pdf");
    case dfHTML: return QStringLiteral(".html");
    case dfText:
    case dfXML: return QStringLiteral(".txt");
    }
    return QStringLiteral(".pdf");
}

QString Zieldatei(const TDruckInfo& di)
{
    const QString name = sauber(di.Dokumentname);
    const QString ext = Dateiendung(di.Dateiformat);
    QString t;
    if (di.Druckmedium == dmEMail) {
        t = QDir::temp().filePath(name + ext);
    } else if (!di.Dateiname.trimmed().isEmpty()) {
        const QString d = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(di.Dateiname.trimmed());
        if (QFileInfo(d).isDir())
            t = QDir(d).filePath(name + ext);
        else
            t = QFileInfo(d).suffix().isEmpty() ? d + ext : d;
    } else {
        t = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name + ext);
    }
    t = QFileInfo(t).absoluteFilePath();
    QDir().mkpath(QFileInfo(t).absolutePath());
    return t;
}

void EMailDateiEntfernen(const QString& datei)
{
    const QFileInfo f(datei);
    QFile::remove(f.absoluteFilePath());
    const QDir ordner = f.absoluteDir();
    // Only the letter's own folder, never the temporary folder or one of the user's.
    if (ordner.dirName().startsWith(QLatin1String(kMailOrdnerPraefix))
        && QFileInfo(ordner.absolutePath()).absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath())
        QDir(ordner).removeRecursively();
}

QByteArray FormularBody(TFormular& form)
{
    QByteArray body;
    auto lesen = [&](TRecord* master, TDataSegmentClass cls) {
        TMultiRecStream s(master, cls, false);
        const int n = s.GetSize();
        body.resize(n);
        if (n > 0 && s.Read(body.data(), n) != n)
            fehler(QStringLiteral("Das Druckformular \"%1\" ist nicht vollständig lesbar.").arg(form.LVariante()));
    };
    if (form.LHerkunft_Nr() == fhSpezifisch) {
        lesen(&form, TFormulardaten::StaticClass());
    } else if (DFibuKl::TFormular* spiegel = form.LStdGlb_Formular()) {
        lesen(spiegel, DFibuKl::TFormulardaten::StaticClass());
    }
    // The segments fill up their last block; the body is the version word, its length and that
    // many bytes. A length beyond the stored bytes is a damaged form, never a shorter print.
    if (IsFormBody(body)) {
        constexpr qsizetype kopf = 24;
        if (body.size() < kopf)
            fehler(QStringLiteral("Das Druckformular \"%1\" ist beschädigt.").arg(form.LVariante().trimmed()));
        const uint32_t laenge = uint32_t(uint8_t(body[20])) | uint32_t(uint8_t(body[21])) << 8
            | uint32_t(uint8_t(body[22])) << 16 | uint32_t(uint8_t(body[23])) << 24;
        if (qsizetype(laenge) > body.size() - kopf)
            fehler(QStringLiteral("Das Druckformular \"%1\" ist beschädigt: es ist kürzer als angegeben.")
                       .arg(form.LVariante().trimmed()));
        body.truncate(kopf + qsizetype(laenge));
    } else if (!body.isEmpty() && body.count('\0') == body.size()) {
        body.clear(); // nothing but the empty segment
    }
    return body;
}

void SpeicherePipelineMgr(TFormular& form, TPipelineMgr& mgr)
{
    const QByteArray body = WriteFormBody(mgr);
    SpeichereFormularBody(form, body);
    if (mgr.onAfterSave)
        mgr.onAfterSave(mgr, body);
}

void SpeichereFormularBodyMitEreignis(TFormular& form, const QByteArray& body)
{
    std::unique_ptr<TPipelineMgr> gelesen;
    if (IsFormBody(body)) {
        QStringList fehler;
        gelesen = ReadFormBody(body, &fehler);
    }
    SpeichereFormularBodyMitEreignis(form, body, std::move(gelesen));
}

void SpeichereFormularBodyMitEreignis(TFormular& form, const QByteArray& body, std::unique_ptr<TPipelineMgr> gelesen)
{
    SpeichereFormularBody(form, body);
    std::unique_ptr<TPipelineMgr> m = std::move(gelesen);
    if (m)
        BindStoredEvents(*m);
    std::unique_ptr<TPipelineMgr> fabrik(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(form.fListen_ID), nullptr));
    if (fabrik && m)
        fabrik->MoveEventsTo(*m);
    else if (fabrik)
        m = std::move(fabrik);
    if (m && m->onAfterSave)
        m->onAfterSave(*m, body);
}

void SpeichereFormularBody(TFormular& form, const QByteArray& body)
{
    TRecord* master = &form;
    TDataSegmentClass cls = TFormulardaten::StaticClass();
    if (form.LHerkunft_Nr() != fhSpezifisch) {
        master = form.LStdGlb_Formular();
        cls = DFibuKl::TFormulardaten::StaticClass();
    }
    if (!master)
        fehler(QStringLiteral("Das Druckformular \"%1\" kann nicht gespeichert werden.").arg(form.LVariante()));
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(master, cls, false));
    s->Write(body.constData(), int(body.size()));
    s->Save();
}

std::unique_ptr<TPipelineMgr> LadePipelineMgr(TFormular* form, uint16_t listenId, TObject* customPrintOptions,
                                              QStringList* leseFehler)
{
    InitDrucksystem();
    if (form)
        listenId = uint16_t(form->fListen_ID);
    std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, listenId, customPrintOptions));
    const bool vonFabrik = bool(m);
    QByteArray body = form ? FormularBody(*form) : QByteArray();
    if (body.isEmpty()) {
        // No body of its own: the standard form the program brings for the list.
        const TStandardForm* std = FindStandardForm(listenId, form ? form->fCode : -1);
        if (!std)
            std = FindStandardForm(listenId);
        if (std)
            body = ReadFormFile(std->file).body;
    }
    if (!body.isEmpty()) {
        if (!IsFormBody(body))
            fehler(QStringLiteral("Das Druckformular \"%1\" ist beschädigt: es beginnt nicht mit \"Formularversion\".")
                       .arg(form ? form->LVariante() : QString()));
        QStringList fehlerListe;
        try {
            // The body is read into the factory's manager: its pipelines, events and formula
            // functions stay, the form brings the layout and what it stores.
            if (m)
                fehlerListe = ReadFormBodyInto(body, *m);
            else
                m = ReadFormBody(body, &fehlerListe);
            // A routine the body names wins over the factory's event.
            fehlerListe << BindStoredEvents(*m);
        } catch (const EFormFileError& e) {
            fehler(QStringLiteral("Fehler beim lesen des Druckformulares %1 !\r\n%2")
                       .arg(form ? form->LVariante() : QString(), e.Message()));
        }
        if (!fehlerListe.isEmpty()) {
            const Exception e(QStringLiteral("Fehler beim lesen des Druckformulares %1 !")
                                  .arg(form ? form->LVariante().trimmed() : QString()));
            LogException(&e, fehlerListe.join(QStringLiteral("\r\n")));
            if (leseFehler)
                *leseFehler = fehlerListe;
        }
    }
    if (!m)
        m = TPipelineMgr::CreateDefault();
    // A form body or a factory without a report still prints: a list report of two passes with
    // cached pages, as a new form gets.
    if (!m->Report()) {
        TMkReport* liste = m->Add<TMkReport>(QStringLiteral("Liste"));
        liste->SetProp(QStringLiteral("PassSetting"), QStringLiteral("psTwoPass"));
        liste->SetProp(QStringLiteral("CachePages"), true);
    }
    m->SetProp(QStringLiteral("FromFactory"), vonFabrik);
    // A form with an XML data kind reads the variables of its XML output in its formulas, before
    // the functions the manager has.
    std::shared_ptr<TXMLDruckLibrary> xml;
    auto xmlVorn = [&] {
        if (!xml || m->Library() == xml.get())
            return;
        for (TLibrary* l = m->Library(); l; l = l->NextLibrary())
            if (l == xml.get())
                return; // a factory put the XML functions into its own chain
        if (xml->Vorige)
            xml->RemoveLibrary(xml->Vorige.get());
        xml->Vorige = m->SharedLibrary();
        if (xml->Vorige)
            xml->InsertLibrary(xml->Vorige.get());
        m->SetLibrary(xml);
    };
    if (form && !form->LXMLDatenart().trimmed().isEmpty()) {
        xml = std::make_shared<TXMLDruckLibrary>();
        xml->Datenart = form->LXMLDatenart().trimmed();
        xmlVorn();
    }
    TPipelineMgr* roh = m.get();
    m->SetEvaluator([roh](const QString& e, const TDataPipeline* p) { return ausdruckAuswerten(*roh, e, p); });
    m->customPrintOptions = customPrintOptions;
    if (m->onAfterLoad)
        m->onAfterLoad(*m, body);
    TPipelineFactory::ModifyPipelineMgr(m.get(), listenId, customPrintOptions);
    // A list that gives its functions only now keeps them behind the XML ones.
    xmlVorn();
    // The report prints double-sided as the form's printer does by default; a printer that cannot
    // be asked leaves the form's own setting.
    if (form) {
        QString drucker = form->Formulardrucker().trimmed();
        if (drucker.isEmpty() || drucker == Printerinfo::kStandarddrucker || drucker == QLatin1String("Default"))
            drucker = Printerinfo::DefaultPrinter();
        uint8_t duplex = 0;
        QString f;
        if (!drucker.isEmpty() && Printerinfo::StandardDuplex(drucker, duplex, f))
            SetzeReportDuplex(*m, TDruckerEinrichtung::TDuplex(duplex));
    }
    return m;
}

namespace {
// The first band of that class among the report's own children.
TRBand* bandDes(TMkReport& r, const TRClassInfo* cls)
{
    for (const auto& c : r.Children())
        if (c->Is(cls))
            return static_cast<TRBand*>(c.get());
    return nullptr;
}
} // namespace

void VorlageEinfuegen(TFormular& form, TPipelineMgr& mgr, TPipelineMgr& vorlage)
{
    (void)form;
    TMkReport* r = mgr.Report();
    TMkReport* v = vorlage.Report();
    if (!r || !v)
        return;
    // Sizes are in each report's units.
    const double faktor = v->MicronsPerUnitNow() / r->MicronsPerUnitNow();
    auto band = [&](const TRClassInfo* cls, bool hoeheUebernehmen) -> std::pair<TRBand*, TRBand*> {
        TRBand* vb = bandDes(*v, cls);
        if (!vb || vb->Children().empty())
            return {nullptr, vb};
        TRBand* fb = bandDes(*r, cls);
        if (!fb) {
            auto neu = cls->Create();
            neu->SetName(vb->Name() + QStringLiteral("_vorlage"));
            fb = static_cast<TRBand*>(r->AddChild(std::move(neu)));
            fb->SetProp(QStringLiteral("Height"), vb->Real(QStringLiteral("Height")) * faktor);
        } else if (hoeheUebernehmen) {
            fb->SetProp(QStringLiteral("Height"), vb->Real(QStringLiteral("Height")) * faktor);
        }
        return {fb, vb};
    };
    const auto [fuss, vFuss] = band(TRFooterBand::StaticClass(), true);
    const auto [kopf, vKopf] = band(TRHeaderBand::StaticClass(), false);
    for (const char* p : {"PrinterSetup.PaperName", "PrinterSetup.PaperHeight", "PrinterSetup.PaperWidth",
                          "PrinterSetup.MarginTop", "PrinterSetup.MarginBottom", "PrinterSetup.MarginLeft",
                          "PrinterSetup.MarginRight", "PrinterSetup.Duplex"})
        r->SetProp(QString::fromLatin1(p), v->Prop(QString::fromLatin1(p)));
    auto verschieben = [&](TRBand* von, TRBand* nach) {
        if (!von || !nach)
            return;
        while (!von->Children().empty()) {
            std::unique_ptr<TRComponent> c = von->TakeChild(von->Children().front().get());
            c->ForEach([&](TRComponent* k) {
                k->SetName(k->Name() + QStringLiteral("_vorlage"));
                for (const char* g : {"Left", "Top", "Width", "Height"})
                    if (k->Prop(QString::fromLatin1(g)).isValid() && k->ClassInfo()->Find(QString::fromLatin1(g)))
                        k->SetProp(QString::fromLatin1(g), k->Real(QString::fromLatin1(g)) * faktor);
                // Data-aware objects read the form's pipeline of the same name, none without one.
                if (k->ClassInfo()->Find(QStringLiteral("DataPipeline"))) {
                    const QString p = k->Str(QStringLiteral("DataPipeline"));
                    k->SetProp(QStringLiteral("DataPipeline"), !p.isEmpty() && mgr.PipelineByName(p) ? p : QString());
                }
            });
            nach->AddChild(std::move(c));
        }
    };
    verschieben(vKopf, kopf);
    verschieben(vFuss, fuss);
    FixupPMgr(mgr);
}

std::unique_ptr<TPipelineMgr> LadePipelineMgrMitVorlage(TFormular* form, uint16_t listenId, TObject* customPrintOptions)
{
    std::unique_ptr<TPipelineMgr> m = LadePipelineMgr(form, listenId, customPrintOptions);
    if (!form || form->fVorlageform_Code == 0)
        return m;
    std::unique_ptr<TFormular> vorlage = SucheFormular(int16_t(LIDVorlage), 0, form->fVorlageform_Code);
    if (!vorlage || vorlage->fCode != form->fVorlageform_Code)
        fehler(QStringLiteral("Die Vorlage %1 des Druckformulars \"%2\" gibt es nicht.")
                   .arg(form->fVorlageform_Code)
                   .arg(form->LVariante().trimmed()));
    std::unique_ptr<TPipelineMgr> v = LadePipelineMgr(vorlage.get(), uint16_t(LIDVorlage), nullptr);
    VorlageEinfuegen(*form, *m, *v);
    return m;
}

QString ReportDateiname(const TPipelineMgr& m, bool pdf)
{
    const TMkReport* r = m.Report();
    QString name = r ? r->Str(pdf ? QStringLiteral("ArchiveFileName") : QStringLiteral("TextFileName")).trimmed() : QString();
    TArchive::ExpandVar(name);
    return name;
}

TDruckerEinrichtung::TDuplex ReportDuplex(const TPipelineMgr& m)
{
    const TMkReport* r = m.Report();
    const QString d = r ? r->Str(QStringLiteral("PrinterSetup.Duplex")) : QString();
    return d == QLatin1String("dpVertical")     ? TDruckerEinrichtung::dpLangeKante
         : d == QLatin1String("dpHorizontal") ? TDruckerEinrichtung::dpKurzeKante
                                              : TDruckerEinrichtung::dpNone;
}

void SetzeReportDuplex(TPipelineMgr& m, TDruckerEinrichtung::TDuplex duplex)
{
    if (TMkReport* r = m.Report())
        r->SetProp(QStringLiteral("PrinterSetup.Duplex"), duplex == TDruckerEinrichtung::dpLangeKante ? QStringLiteral("dpVertical")
                                                          : duplex == TDruckerEinrichtung::dpKurzeKante ? QStringLiteral("dpHorizontal")
                                                                                                         : QStringLiteral("dpNone"));
}

namespace {
// A form in a language other than the client's is this output's display language for the
// translation functions; afterwards the language before it is back.
class TAnzeigeSpracheDesLaufs {
public:
    explicit TAnzeigeSpracheDesLaufs(TFormular* form)
        : fVorher(AnzeigeSprache)
    {
        const std::optional<TSpracheDaten> mandant = mandantInland ? mandantInland->Sprache() : std::nullopt;
        AnzeigeSprache = nullptr;
        if (!form || form->fSprache_ID == 0 || (mandant && mandant->ID == form->fSprache_ID))
            return;
        fEigene = std::make_unique<TBaseSprache>();
        fEigene->GetPB()->SetStatusFilter({4, 9});
        fEigene->SetKeyID(form->fSprache_ID);
        fEigene->GetPB()->Get(5);
        if (fEigene->GetPB()->status() == 0)
            AnzeigeSprache = fEigene.get();
    }
    ~TAnzeigeSpracheDesLaufs() { AnzeigeSprache = fVorher; }

private:
    TBaseSprache* fVorher;
    std::unique_ptr<TBaseSprache> fEigene;
};
} // namespace

bool DruckeEinmal(TPipelineMgr& m, TDruckInfo& di)
{
    // The output shows numbers and dates as the user's regional settings do; the program's
    // fixed formats come back afterwards, also after an error.
    TFormatSettingsMgr::TForPrint formate;
    // The whole output reads one state of the database, closed again also after an error.
    struct TLeseSchnappschuss {
        TLeseSchnappschuss() { BeginSnapshot(); }
        ~TLeseSchnappschuss()
        {
            if (SnapshotActive())
                EndSnapshot();
        }
    } schnappschuss;
    InitDrucksystem();
    TAnzeigeSpracheDesLaufs sprache(di.Formular());
    if (TVeltaraLibrary* lib = VeltaraLibrary())
        lib->ClearUebersetzungCache();
    if (TPrintSytem* sys = PrintSytemVon(m))
        sys->SetDruckInfo(&di);
    TPrintOptions o = optionen(di);
    // The form's after-print event follows each output, printed, cancelled or failed; its own
    // error while an output's error passes on is logged, the output's error goes on.
    if (m.onBeforePrint)
        m.onBeforePrint(m);
    struct TNachDemDruck {
        ~TNachDemDruck() noexcept(false)
        {
            if (!mgr.onAfterPrint)
                return;
            if (std::uncaught_exceptions() == 0) {
                mgr.onAfterPrint(mgr);
                return;
            }
            try {
                mgr.onAfterPrint(mgr);
            } catch (const std::exception& e) {
                LogException(&e);
            }
        }
        TPipelineMgr& mgr;
    } nachDemDruck {m};

    if (di.Bildschirm) {
        TReportEngine engine(m);
        // "Drucken..." of this preview reprints the manager with the job (the print services'
        // hook of the preview finds it by the engine).
        TNachdruck nachdruck {&engine, &m, &di, laufWurzel()};
        offeneVorschauen().push_back(&nachdruck);
        struct Weg {
            ~Weg() { std::erase(offeneVorschauen(), n); }
            TNachdruck* n;
        } weg {&nachdruck};
        bool ok = true;
        if (vorschauHook()) {
            ok = vorschauHook()(engine, di.Dokumentname, QApplication::activeWindow());
        } else {
            TfmPreview dlg(engine, QApplication::activeWindow());
            VorschaubreiteAnwenden(dlg);
            ZentriereAufHauptfenster(dlg);
            QString f;
            if (!dlg.Start(o, &f))
                fehler(f);
            // Printed when it was closed with "Schließen"; Escape or the window's close ends the run.
            ok = dlg.exec() == QDialog::Accepted;
        }
        if (nachdruck.erfolgt)
            nachdruckDesLaufs() = nachdruck;
        return ok;
    }
    // Every output but the preview runs under the print-cancel window; a cancelled run is no
    // error but produced nothing (false), and its device left no file.
    std::unique_ptr<TfmPrintCancel> abbruch = ErzeugeAbbruchDialog(m.Report());
    if (abbruch)
        abbruch->Attach(o);
    try {
        return ausgeben(m, di, o);
    } catch (const EValidationViolation&) {
        if (abbruch && abbruch->Cancelled())
            return false;
        throw;
    }
}

std::unique_ptr<TfmPrintCancel> ErzeugeAbbruchDialog(const TMkReport* report)
{
    // Without windows (command-line tasks) a run cannot be cancelled.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto w = std::make_unique<TfmPrintCancel>(QApplication::activeWindow());
    w->setObjectName(QStringLiteral("fmPrintCancel"));
    if (report)
        w->SetReport(*report);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

namespace {

bool ausgeben(TPipelineMgr& m, TDruckInfo& di, const TPrintOptions& o)
{
    if (di.Druckmedium == dmDrucker || di.Druckmedium == dmFax)
        return drucken(m, di, o);

    if (di.Dateiformat == dfXML)
        fehler(QStringLiteral("Die XML-Ausgabe von Druckformularen ist noch nicht verfügbar."));
    if (di.Druckmedium == dmEMail && di.Via_SMTP && di.Adressierung.trimmed().isEmpty())
        fehler(QStringLiteral("Eine Empfänger-E-Mailadresse für %1 fehlt.").arg(di.Dokumentname));

    QString t = Zieldatei(di);
    // A mailed document never lies in the shared temporary folder: each letter gets a private
    // folder (owner only; an HTML page takes its pictures' folder along there), which goes after
    // sending, or with the file when the caller keeps the original (EMailDateiEntfernen).
    std::unique_ptr<QTemporaryDir> mailOrdner;
    if (di.Druckmedium == dmEMail) {
        mailOrdner = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QLatin1String(kMailOrdnerPraefix) + QStringLiteral("XXXXXX")));
        if (!mailOrdner->isValid())
            fehler(QStringLiteral("Ein Ordner für die E-Mail-Ausgabe kann nicht angelegt werden."));
        t = QDir(mailOrdner->path()).filePath(QFileInfo(t).fileName());
    }
    QString zipPasswort;
    switch (di.Dateiformat) {
    case dfZDA: {
        auto d = CreateArchiveDevice(t);
        erzeugen(m, *d, o);
        break;
    }
    case dfText: {
        auto d = CreateTextDevice(t, textTrenner(m));
        erzeugen(m, *d, o);
        break;
    }
    case dfHTML: {
        auto d = CreateHtmlDevice(t, dokumentOptionen(di));
        erzeugen(m, *d, o);
        signieren(di, t);
        break;
    }
    case dfPDF:
    case dfXML:
        zipPasswort = pdfSchreiben(m, di, o, t, true);
        signieren(di, t);
        if (!zipPasswort.isEmpty())
            t = zippen(t, zipPasswort);
        break;
    }
    if (!QFileInfo(t).isFile() || QFileInfo(t).size() == 0) {
        QFile::remove(t);
        fehler(QStringLiteral("Die Ausgabedatei \"%1\" wurde nicht erstellt.").arg(t));
    }
    di.Dateiname = t;

    if (di.Druckmedium == dmEMail) {
        // Over SMTP the body is HTML; the desktop's mail program gets plain text.
        const bool nurText = !di.Via_SMTP;
        // The job's own text first; else the form's e-mail-text event (subject and body), the
        // client's supplier, the standard text.
        QString betreff, text = di.eMailText;
        if (text.isEmpty() && m.onEMailText && !m.onEMailText(m, betreff, text)) {
            betreff.clear();
            text.clear();
        }
        if (text.isEmpty() && eMailTextCallback()) {
            TFormular* form = di.Formular();
            if (!eMailTextCallback()(dokumentDesLaufs(m), form, form ? form->fSprache_ID : 0, di.Dokumentname, nurText, text))
                text.clear();
        }
        if (text.isEmpty())
            text = standardText();
        // A subject may name the document with "%s"; none is the document name.
        betreff = betreff.isEmpty() ? di.Dokumentname : QString(betreff).replace(QLatin1String("%s"), di.Dokumentname);
        QStringList dateien {t}, namen {QFileInfo(t).fileName()};
        if (IAttachedFiles* a = anlagenDesDokuments(m, di)) {
            for (int i = 0; i < a->EMailAttachmentCount(); ++i) {
                const QString d = imProgrammordner(a->EMailAttachmentFileName(i));
                if (!QFileInfo(d).isFile()) {
                    QFile::remove(t);
                    fehler(QStringLiteral("Die E-Mail kann nicht erstellt werden!\r\nDie anzufügende Datei '%1' existiert nicht.")
                               .arg(d));
                }
                dateien << d;
                namen << a->EMailAttachmentDisplayName(i);
            }
        }
        bool ok = false;
        try {
            ok = SendeEMail(di.Adressierung, betreff, text, dateien, namen, di, nurText, true);
        } catch (...) {
            if (!di.KeepOriginalPDF)
                QFile::remove(t);
            throw;
        }
        if (!di.KeepOriginalPDF)
            QFile::remove(t);
        else if (di.Dateiformat != dfHTML)
            mailOrdner->setAutoRemove(false);
        return ok;
    }
    if (dateiHook())
        dateiHook()(t);
    if (di.Dateianzeigen && di.Dateiformat != dfText)
        OpenDoc(t);
    return true;
}

} // namespace

TDataPipeline* HauptPipeline(TPipelineMgr& m)
{
    if (m.GetPipelineCount() < 2)
        return nullptr;
    TDataPipeline* p = m.GetPipeline(1);
    if (p && m.RefTarget(QStringLiteral("HeaderPipeline")) == p)
        return m.GetPipelineCount() > 2 ? m.GetPipeline(2) : nullptr;
    return p;
}

void BedingungsSymbole(TFormula& f, TPipelineMgr& m)
{
    InitDrucksystem();
    systemObjekt(f, m);
    TDataPipeline* haupt = HauptPipeline(m);
    if (!haupt || !IstEinzelsatzPipeline(*haupt))
        return;
    QSet<QString> bekannt;
    felderAlsVariablen(f, *haupt, bekannt);
}

TNachdruck* NachdruckFuer(TReportEngine& engine)
{
    for (auto it = offeneVorschauen().rbegin(); it != offeneVorschauen().rend(); ++it)
        if ((*it)->engine == &engine)
            return *it;
    return nullptr;
}

bool DruckeListe(TPipelineMgr& m, TDruckInfo& di, TRecord* wurzel, TUniversalFilter* filter, int8_t keyNo)
{
    // Runs nest (a reprint from a preview is a run of its own): each keeps its root and reprint.
    struct Lauf {
        TRecord* wurzel;
        std::optional<TNachdruck> nachdruck;
        ~Lauf()
        {
            laufWurzel() = wurzel;
            nachdruckDesLaufs() = nachdruck;
        }
    } lauf {std::exchange(laufWurzel(), wurzel), std::exchange(nachdruckDesLaufs(), std::nullopt)};
    // The caller's filter serves this run alone.
    struct OhneAufruferFilter {
        TPipelineMgr& m;
        ~OhneAufruferFilter()
        {
            for (int i = 1; i < m.GetPipelineCount(); ++i)
                if (TDataPipeline* p = m.GetPipeline(i))
                    p->SetCallerFilter(nullptr);
        }
    } ohneFilter {m};
    bool ok = druckeListeLauf(m, di, wurzel, filter, keyNo);
    // The caller's job is back as it was; a reprint from the preview sets where the run went.
    if (const std::optional<TNachdruck> n = std::exchange(nachdruckDesLaufs(), std::nullopt)) {
        di.Bildschirm = false;
        di.Druckmedium = n->medium;
        ok = true;
    }
    return ok;
}

namespace {

// The advice of a payment run is named after its kind and the run's date.
QString zahllaufName(TRecord* wurzel, const TFormular* form)
{
    constexpr int32_t kUeberweisungsmitteilung = 112, kEinziehungsmitteilung = 113;
    auto* lauf = dynamic_cast<TZahlungsverkehr*>(wurzel);
    const int32_t liste = form ? form->fListen_ID : 0;
    if (!lauf || (liste != kUeberweisungsmitteilung && liste != kEinziehungsmitteilung))
        return {};
    return (liste == kUeberweisungsmitteilung ? QStringLiteral("Überweisungsmitteilung ") : QStringLiteral("Einziehungsmitteilung "))
        + lauf->LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The root a form of the run prints and the document's name. A single-record form prints the
// root (else the record its pipeline stands on) and is named by the form's event, a payment
// run's advice or the record; a successor's name says whose successor it is (the first
// document's name). Returns the root.
TRecord* dokumentVorbereiten(TPipelineMgr& m, TDruckInfo& di, TRecord* wurzel, const QString* vorgaenger)
{
    TFormular* form = di.Formular();
    const QString formText = form ? form->IdText() : m.Name();
    const QString variante = form ? form->LVariante().trimmed() : m.Name();
    QString name;
    bool benannt = false;
    TDataPipeline* haupt = HauptPipeline(m);
    auto* objekte = dynamic_cast<TObjectPipeline*>(haupt);
    // A pipeline whose list gave it a maker makes the object it prints from, unless the
    // caller set one already.
    auto eigeneInstanz = [objekte] {
        if (objekte && !objekte->GetInstance().AsObject())
            objekte->MakeInstance();
    };
    if (haupt && IstEinzelsatzPipeline(*haupt)) {
        const TClassInfo* klasse = haupt->RecordClass();
        const bool ueberSaetze = klasse && klasse->InheritsFrom(TRecord::StaticClass());
        // Without a root, a pipeline over records prints the record it stands on.
        if (!wurzel && objekte && ueberSaetze)
            wurzel = dynamic_cast<TRecord*>(objekte->GetInstance().AsObject());
        if (wurzel && klasse && !wurzel->InheritsFrom(klasse))
            throw EValidationViolation(QStringLiteral("%1 kann mit %2 nicht gedruckt werden.").arg(wurzel->IdText(), formText));
        if (wurzel) {
            if (objekte)
                objekte->Setinstance(TInstance(wurzel));
            // The form's own event may name the document and its file; else the run or the record.
            if (m.onDocumentName)
                m.onDocumentName(m, name, di.Dateiname);
            benannt = true;
            if (name.isEmpty())
                name = zahllaufName(wurzel, form);
            if (name.isEmpty())
                name = vorgaenger ? variante + QStringLiteral(" zu ") + wurzel->IdText() : wurzel->IdText();
        } else if (objekte && klasse && !ueberSaetze) {
            eigeneInstanz(); // a form over objects that are no records needs no selected record
        } else {
            throw EValidationViolation(
                QStringLiteral("%1 kann nicht gedruckt werden, da kein Datensatz ausgewählt ist.").arg(formText));
        }
    } else {
        eigeneInstanz();
    }
    // A list of many records is named by the form's event too.
    if (name.isEmpty() && !benannt && m.onDocumentName)
        m.onDocumentName(m, name, di.Dateiname);
    if (name.isEmpty())
        name = vorgaenger ? variante + QStringLiteral(" zu ") + *vorgaenger : variante;
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = name;
    return wurzel;
}

// The form's outputs: sorted copies to the printer as runs of their own, then the copies the
// plug-ins ask for, each provider once per document in its order (a copy may name another form,
// which then prints with its own manager).
bool druckeFormularDesLaufs(TPipelineMgr& m, TDruckInfo& di, TRecord* wurzel)
{
    // A form with an XML data kind is not printed: its data go to the chosen XML output.
    if (di.Formular() && !di.Formular()->LXMLDatenart().trimmed().isEmpty())
        return DruckeXML(m, di);
    const int exemplare = std::max(1, di.Exemplare);
    bool ok = true;
    if (di.Sortiert && di.Druckmedium == dmDrucker && !di.Bildschirm) {
        for (int k = 0; ok && k < exemplare; ++k) {
            di.Kopie = k;
            ok = DruckeEinmal(m, di);
        }
        di.Kopie = 0;
    } else {
        di.Kopie = 0;
        ok = DruckeEinmal(m, di);
    }
    TVeltaraServices* dienste = TVeltaraServices::Instance();
    if (!dienste || !ok)
        return ok;
    TDruckInfo kopie;
    kopie.Assign(&di);
    std::unique_ptr<TPipelineMgr> kopieMgr;
    for (int i = 0; ok && dienste->QueryPrintCopy(i, wurzel, &kopie);) {
        TPipelineMgr* km = &m;
        if (kopie.Formular() && (!di.Formular() || kopie.Formular()->fID != di.Formular()->fID)) {
            kopieMgr = LadePipelineMgr(kopie.Formular(), 0, static_cast<TObject*>(m.customPrintOptions));
            km = kopieMgr.get();
            if (!bereiteDruckVor(*km, kopie, nullptr, -1))
                break;
        }
        if (kopie.Dokumentname.isEmpty())
            kopie.Dokumentname = di.Dokumentname;
        ok = DruckeEinmal(*km, kopie);
        if (ok)
            dienste->CopyPrinted(i, wurzel, &kopie);
        kopie.Assign(&di);
    }
    return ok;
}

// The successor's condition: none always holds; else it is read on the single record the form
// printed and holds unless it gives "0". A form that printed no single record cannot tell, so
// its conditional successor does not print.
bool nachfolgerBedingung(TPipelineMgr& m, const TFormular& form, TRecord* wurzel)
{
    QString bedingung = form.LBedingung_Nachfolger().trimmed();
    // The formula editor marks an expression with "="; the condition is the expression.
    if (bedingung.startsWith(QLatin1Char('=')))
        bedingung = bedingung.mid(1).trimmed();
    if (bedingung.isEmpty())
        return true;
    TDataPipeline* haupt = HauptPipeline(m);
    if (!wurzel || !haupt || !IstEinzelsatzPipeline(*haupt))
        return false;
    return haupt->GetFieldAsString(bedingung) != QLatin1String("0");
}

// A successor sent by fax or e-mail goes to the root's own number or address (its contact
// person's before its address's); one to a file takes the report's file name.
void adressierungAusWurzel(TDruckInfo& di, TPipelineMgr& m, TRecord* wurzel)
{
    if (di.Druckmedium == dmDatei) {
        const bool pdf = di.Dateiformat == dfPDF;
        const QString name = ReportDateiname(m, pdf);
        const QString endung = QFileInfo(name).suffix();
        di.Adressierung = name.isEmpty() ? QString()
                                         : name.left(name.size() - (endung.isEmpty() ? 0 : endung.size() + 1))
                + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".txt"));
        return;
    }
    if (di.Druckmedium != dmFax && di.Druckmedium != dmEMail)
        return;
    TAnsprechpartner* ansprechpartner = nullptr;
    const std::unique_ptr<TAdresse> adresse = EmpfaengerAusWurzel(wurzel, ansprechpartner);
    if (adresse || ansprechpartner)
        di.Adressierung = AdressierungFuer(di.Druckmedium, adresse.get(), ansprechpartner);
}

bool druckeListeLauf(TPipelineMgr& m, TDruckInfo& di, TRecord* wurzel, TUniversalFilter* filter, int8_t keyNo)
{
    // The caller's job comes back as it was, except the file last written.
    TDruckInfo vorher;
    vorher.Assign(&di);
    struct Zurueck {
        TDruckInfo& di;
        TDruckInfo& vorher;
        ~Zurueck()
        {
            const QString datei = di.Dateiname;
            di.Assign(&vorher);
            di.Dateiname = datei;
        }
    } zurueck {di, vorher};
    if (!bereiteDruckVor(m, di, filter, keyNo))
        return false;
    wurzel = dokumentVorbereiten(m, di, wurzel, nullptr);
    TReportObjektAnmeldung wurzelObjekt {TInstance(wurzel)};
    bool ok = druckeFormularDesLaufs(m, di, wurzel);
    if (!ok || !di.Formular())
        return ok;

    // Successor forms, each a run of its own from its preparation on; a form met before in the
    // run prints, but its successor is not followed.
    const int exemplare = std::max(1, di.Exemplare);
    std::set<int32_t> gefolgt;
    std::unique_ptr<TFormular> aktuell = std::make_unique<TFormular>();
    aktuell->Assign(di.Formular());
    std::unique_ptr<TPipelineMgr> mgr;
    TPipelineMgr* aktMgr = &m;
    const QString grundname = di.Dokumentname;
    const bool vorherNachfolger = std::exchange(nachfolgerLaeuft(), true);
    const auto nachfolgerEnde = qScopeGuard([vorherNachfolger] { nachfolgerLaeuft() = vorherNachfolger; });
    while (ok && aktuell->fNachfolgerform_ID != 0 && !gefolgt.count(aktuell->fID) && nachfolgerBedingung(*aktMgr, *aktuell, wurzel)) {
        gefolgt.insert(aktuell->fID);
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(aktuell->fNachfolgerform_ID);
        f->GetPB()->SetStatusFilter({4, 9});
        f->GetPB()->Curr();
        if (f->GetPB()->status() != 0)
            fehler(QStringLiteral("Das Nachfolgeformular von \"%1\" gibt es nicht.").arg(aktuell->LVariante().trimmed()));
        // The successor writes its own file next to the first one instead of replacing it.
        if (const QString absolut = imProgrammordner(di.Dateiname); !di.Dateiname.isEmpty() && !QFileInfo(absolut).isDir()) {
            const QString ordner = QFileInfo(absolut).absolutePath();
            di.Dateiname = QDir(ordner).exists() ? ordner : QString();
        }
        di.Seiten.clear();
        // The first fax number, address and printer of the run are kept for the successors.
        if (di.Druckmedium == dmFax && di.ErstesFax.isEmpty())
            di.ErstesFax = di.Adressierung;
        if (di.Druckmedium == dmEMail && di.ErsteEMail.isEmpty())
            di.ErsteEMail = di.Adressierung;
        if (di.ErsterTreiber.isEmpty()) {
            const TMkReport* r = aktMgr->Report();
            QString t = r ? r->Str(QStringLiteral("PrinterSetup.PrinterName")).trimmed() : QString();
            if (t.isEmpty())
                t = di.Treiber == kLautFormular ? aktuell->Formulardrucker() : di.Treiber;
            di.ErsterTreiber = t.trimmed();
        }
        const int n = std::max<int>(1, aktuell->fNachfolgerexemplare);
        di.Exemplare = aktuell->fExemplare_ist_Faktor ? n * exemplare : n;
        di.Treiber = !f->Formulardrucker().trimmed().isEmpty() ? kLautFormular : di.ErsterTreiber;
        const TNachfolgerMedium nachfolgerMedium = aktuell->LNachf_Druckmedium_Nr();
        mgr = LadePipelineMgr(f.get(), 0, static_cast<TObject*>(m.customPrintOptions));
        di.SetFormular(f.get());
        aktuell = std::move(f);
        aktMgr = mgr.get();
        switch (nachfolgerMedium) {
        case nmDrucker: di.Druckmedium = dmDrucker; break;
        case nmFax: di.Druckmedium = dmFax; break;
        case nmEMail: di.Druckmedium = dmEMail; break;
        case nmDatei: di.Druckmedium = dmDatei; break;
        default: break;
        }
        adressierungAusWurzel(di, *aktMgr, wurzel);
        if (nachfolgerMedium == nmDialog) {
            // The user settles the successor's form and output; cancel ends the chain there.
            std::unique_ptr<TDruckInfo> gewaehlt;
            std::unique_ptr<TPipelineMgr> gewaehlterMgr;
            if (!ZeigeDruckDialog(aktuell.get(), uint16_t(aktuell->fListen_ID), di.Empfaenger(), di.Ansprechpartner(),
                                  di.Bildschirm, di.Druckmedium, di.Exemplare, gewaehlt, gewaehlterMgr,
                                  static_cast<TObject*>(m.customPrintOptions)))
                break;
            if (gewaehlt->Adressierung == kLautAdresse)
                gewaehlt->Adressierung = AdressierungFuer(gewaehlt->Druckmedium, gewaehlt->Empfaenger(), gewaehlt->Ansprechpartner());
            gewaehlt->ErstesFax = di.ErstesFax;
            gewaehlt->ErsteEMail = di.ErsteEMail;
            gewaehlt->ErsterTreiber = di.ErsterTreiber;
            di.Assign(gewaehlt.get());
            if (di.Formular())
                aktuell->Assign(di.Formular());
            mgr = std::move(gewaehlterMgr);
            aktMgr = mgr.get();
        }
        di.Dokumentname.clear();
        if (!bereiteDruckVor(*aktMgr, di, nullptr, -1))
            return false;
        wurzel = dokumentVorbereiten(*aktMgr, di, wurzel, &grundname);
        ok = druckeFormularDesLaufs(*aktMgr, di, wurzel);
    }
    return ok;
}

} // namespace

} // namespace ListenDruck
