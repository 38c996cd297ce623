#pragma once
// The print run of a list: the pipeline manager of a print form (from a pipeline factory, the
// form's body, or the standard form of the list), one output on the medium of the job, and the
// run with sorted copies and chained successor forms. A failed output is an error with a reason
// and leaves no file presented as done.

#include "app/printing/ListenDaten.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QWidget;
class TDataPipeline;
class TFormular;
class TRecord;
class TFormula;
class TPipelineMgr;
class TReportEngine;
class TfmPrintCancel;
class TMkReport;
class TUniversalFilter;

class TfmPreview;

namespace ListenDruck {

// The printer of a job that prints on each form's own printer.
inline const QString kLautFormular = QStringLiteral("(laut Formular)");

// The form's body; a client-specific form reads its own segments, standard and global forms the
// mirror's. Empty for a form without body.
QByteArray FormularBody(TFormular& form);
void SpeichereFormularBody(TFormular& form, const QByteArray& body);
// Writes the manager into the form's body, then runs the manager's after-save event with it.
void SpeicherePipelineMgr(TFormular& form, TPipelineMgr& mgr);
// Stores a body made without the form's manager (the designer's, a form file's), then runs the
// after-save event that manager has: the routine the body names, else the list factory's.
void SpeichereFormularBodyMitEreignis(TFormular& form, const QByteArray& body);
// The same for a body the caller has read already (gelesen: its manager, none for an empty body).
void SpeichereFormularBodyMitEreignis(TFormular& form, const QByteArray& body, std::unique_ptr<TPipelineMgr> gelesen);

// The manager of a form: a factory's with the form's body read into it, else the form's body
// alone; without a form or a body the standard form of the list stands for it. A damaged body is an error (EValidationViolation naming the form);
// nothing prints from it.
std::unique_ptr<TPipelineMgr> LadePipelineMgr(TFormular* form, uint16_t listenId, TObject* customPrintOptions,
                                              QStringList* leseFehler = nullptr);

// The target file of a file or e-mail output.
QString Zieldatei(const TDruckInfo& di);
QString Dateiendung(TDruckdateiformat f);
// The private folder of one mailed document starts its name so, in the temporary folder. A
// caller that kept the original of a mail (KeepOriginalPDF) removes it with its folder.
inline constexpr const char* kMailOrdnerPraefix = "mail-";
void EMailDateiEntfernen(const QString& datei);

// One output; true when it was produced (the preview: shown and closed). Raises
// EValidationViolation with the reason when a medium fails.
bool DruckeEinmal(TPipelineMgr& m, TDruckInfo& di);

// The print-cancel window of a run in its report's language and icon, shown; none without windows
// (command-line tasks).
std::unique_ptr<TfmPrintCancel> ErzeugeAbbruchDialog(const TMkReport* report = nullptr);

// The main data pipeline: pipeline 1, or 2 when 1 is the manager's header pipeline; none when
// there are too few.
TDataPipeline* HauptPipeline(TPipelineMgr& m);

// What a successor's condition may name, as the run offers it when it reads the condition on the
// record printed: the print-system object by pipeline 0's name and, when the main pipeline prints
// a single record, its fields as variables (the formula reads them from the pipeline, which must
// outlive it).
void BedingungsSymbole(TFormula& f, TPipelineMgr& m);

// The whole run: copies, successors. A root record (or none) is what a single-record form prints;
// such a form without root fails with the designed message. Print-form formulas reach the root
// as an object of the run. Before the output the users' filter profiles and parameter values go
// into the manager and the filter dialog offers the pipelines' filters (cancel: false, nothing
// printed); a filter of the calling list (with its key number) takes the dialog's place when the
// main pipeline lists records and has no filter of its own.
bool DruckeListe(TPipelineMgr& m, TDruckInfo& di, TRecord* wurzel = nullptr, TUniversalFilter* filter = nullptr,
                 int8_t keyNo = -1);

// A preview that is open: its engine, the manager and job it shows and the root of its run. A
// reprint from it (the preview's "Drucken...") records where it went.
struct TNachdruck {
    TReportEngine* engine = nullptr;
    TPipelineMgr* mgr = nullptr;
    TDruckInfo* di = nullptr;
    TRecord* wurzel = nullptr;
    bool erfolgt = false;
    TDruckmedium medium = dmDrucker;
};
// The open preview of that engine; none when the engine is no preview of a print run.
TNachdruck* NachdruckFuer(TReportEngine& engine);

// The user's preview width: 0 fits the page to the window's width, 2 gives the window the user's
// widths for portrait and landscape pages, anything else leaves it.
void VorschaubreiteAnwenden(TfmPreview& vorschau);

// Places a window of the print (dialog, preview) over the middle of the main window, when the
// main window shows.
void ZentriereAufHauptfenster(QWidget& fenster);

// Shows the preview; tests and the program's start replace how the window is run.
using TVorschauZeigen = std::function<bool(TReportEngine& engine, const QString& dokumentname, QWidget* parent)>;
void SetVorschauHook(TVorschauZeigen hook);

// Merges the template form into a form's report: the template's header and footer objects (named
// with "_vorlage", bound to the form's pipelines of the same names), its paper, margins and
// duplex.
void VorlageEinfuegen(TFormular& form, TPipelineMgr& mgr, TPipelineMgr& vorlage);
// The form's manager with its template merged when the form names one (a template of the
// template list by code, no language).
std::unique_ptr<TPipelineMgr> LadePipelineMgrMitVorlage(TFormular* form, uint16_t listenId, TObject* customPrintOptions);

// The duplex of the manager's report as a printer setup's (long edge "dpVertical", short edge
// "dpHorizontal"), and back.
TDruckerEinrichtung::TDuplex ReportDuplex(const TPipelineMgr& m);
// The report's text file (pdf: archive file) name, its path variables ("<Export>...") resolved.
QString ReportDateiname(const TPipelineMgr& m, bool pdf = false);
void SetzeReportDuplex(TPipelineMgr& m, TDruckerEinrichtung::TDuplex duplex);

// The process-wide supplier of a print e-mail's body (document record, form, language id,
// document name, plain text): true with the text when it has one. Installed with an open client;
// without it, and when it has none, the mail gets the standard text.
using TEMailTextCallback = std::function<bool(TRecord* dokument, TFormular* formular, int32_t sprache,
                                              const QString& dokumentname, bool nurText, QString& text)>;
void SetAktualisierungsCallback(TEMailTextCallback callback);

// Receives every file a print to file produced.
void SetDateiAusgabeHook(std::function<void(const QString&)> hook);

} // namespace ListenDruck
