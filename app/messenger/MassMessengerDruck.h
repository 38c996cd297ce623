#pragma once
// The print run of a mass mailing: the messages are checked, those that can share one print job
// are grouped, each job goes through the batch print manager to printer, fax, e-mail or file
// (with a PDF copy where the data provider asks for one), and the printed messages are marked
// done and their settings stored after every job, so a run that stops keeps the jobs done so far.

#include "app/messenger/MassMessenger.h"

#include "base/values/TypInfo.h"

#include <QtCore/QString>

class QObject;
class TPipelineMgr;
class TRecord;

namespace ListenDruck {
class TStapelDruckMgr;
}

// The per-job object through which a kind of mailing fills the report pipelines and the job for
// the current message; pipeline factories reach it as the print's custom options.
class TMassMessengerDruckCustomPrintOptions : public TObject {
public:
    TMassMessengerDruck* mmd() const { return Fmmd; }
    TMassMessage* cm() const { return Fcm; }
    TMassMessageCustomOptions* co() const { return Fco; }

    // Subject and body of the current message's e-mail; true when it supplies them.
    virtual bool GetEmailTextEx(QObject* sender, QString& betreff, QString& text);
    virtual void ErmittleDokumentname(TRecord* wurzel, uint16_t listenId, QString& result, QString& dateiname);
    // Takes one message into the job; subclasses call it and then fill their pipelines.
    virtual void UpdateTo(TMassMessage* mMsg, TPipelineMgr* pMgr, TDruckInfo* di);

private:
    friend class TMassMessengerDruck;
    TMassMessengerDruck* Fmmd = nullptr;
    TMassMessage* Fcm = nullptr;
    TMassMessageCustomOptions* Fco = nullptr;
};

class TMassMessengerDruck {
public:
    explicit TMassMessengerDruck(TMassMessenger* amm) : Fmm(amm) { }

    TMassMessenger* mm() const { return Fmm; }
    // The messages of the current job; the job is set up from the first.
    const TSelectedMassMessageList& MessagesToPrint() const { return FMessagesToPrint; }

    bool OnlySelected = false;
    bool Preview = false;
    TPDFSchutz PDFVerschluesseln = tsGrayed;
    bool PreviewToPrinter = false;

    // Runs the whole print run. Invalid messages stop it before anything prints (their errors
    // are in the protocol); refusals of the data provider raise EValidationViolation; a failed
    // job raises its reason and stays undone.
    void Start();

    // Reports the position of the run: text and number of messages done.
    std::function<void(const QString& text, int position, int anzahl)> OnFortschritt;

    // The next job of the source in list order: the first message not done (in a preview: not
    // shown) with every later one that may share its job; empty when none is left. Successive
    // calls on one source look on from the previous job's first message, as the run marks jobs
    // done in order.
    void SammleJob(const TSelectedMassMessageList& quelle);

private:
    bool druckeJob();
    void markiereJob();
    // A job that prints nothing is done without being counted as printed.
    void uebergeheJob();

    TMassMessenger* Fmm;
    TSelectedMassMessageList FMessagesToPrint;
    size_t fAb = 0; // messages before it are done in this run
};
