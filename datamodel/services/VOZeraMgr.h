#pragma once
// The light document archive of a client: vouchers are copied into eBeleg/<yyyymm>/ below the
// client's data folder and registered in table VOZera under an external document id. A document
// is known by the MD5 digest of its contents, so one file serves every booking that refers to it.

#include "base/utils/Rtl.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>

class TBaseVOZera;
class TMandantDivEinst2Rec;

enum TBelegarchivLITEZweiSchirm { balKeineAktion, balAnzeigen, balDrucken };

class TVOZeraMgr {
public:
    // The marker of a document that is chosen but not archived yet.
    static inline const QString EBELEG = QStringLiteral("EBELEG");

    TVOZeraMgr();
    ~TVOZeraMgr();

    bool Aktiv() const { return fAktiv; }
    // Switching on reads eBeleg/Config/config.ini of the open client.
    void SetAktiv(bool value);
    // On or off as the client's settings say (off without them), with what a picked document does.
    void EinstellungenUebernehmen(const TMandantDivEinst2Rec* einst);
    // Offers to switch the archive on for the open client; on Yes the client settings keep it on
    // and documents picked are shown. True only when it was switched on now.
    bool FrageAktivieren();
    // What happens with a document after it was picked (the client's option, set by the main program).
    TBelegarchivLITEZweiSchirm ZweiSchirm = balKeineAktion;

    QString LocalTMPDir();
    QString ExtViewer() const { return fExtViewer; }
    QString ExtViewerParam() const { return fExtViewerParam; }
    QString StapelBelegarten() const { return fStapelBelegarten; }

    // The data folder of the open client (ends with '/'); raises when no client is open.
    QString ClientFolder() const;

    // The VOZera row with that id (the caller frees it), or null.
    std::unique_ptr<TBaseVOZera> CreateAndSearch(const QString& extUIDNr);
    // The row with that digest, or null.
    std::unique_ptr<TBaseVOZera> CreateAndSearchMD5(const QString& md5);
    void IncRef(const QString& extUIDNr, int delta);
    static QString FileMD5(const QString& fileName);

    // The absolute path of an archived row's file; raises when the stored name would lead out of
    // the client's archive folder.
    QString ArchivedPath(const QString& relativeName) const;

    // The booking document (JSON) of the next file of the batch folder configured for the document
    // type; empty when there is none. The file becomes the current batch file.
    QString NextJSON(const QString& belegart);
    // Moves the current batch file into the subfolder bak of its folder.
    void DeleteJSON();
    QString CurrJSONFN() const { return fCurrJSONFN; }
    // The batch ended: the file in work goes back among the ones the next batch hands out.
    void CurrJSONFreigeben() { fCurrJSONFN.clear(); }

    // Questions and warnings of the archive; the main program answers them through its dialogs.
    // Without a hook a question is answered No and a warning is not shown.
    std::function<bool(const QString& text)> OnConfirm;
    std::function<void(const QString& text)> OnWarning;
    // The open-file dialog of a document pick, starting in that folder; empty when cancelled.
    // Without a hook nothing is picked.
    std::function<QString(const QString& startFolder)> OnChooseFile;

private:
    bool fAktiv = false;
    QString fExtViewer, fExtViewerParam, fStapelBelegarten;
    QMap<QString, QString> fRootDirs; // document type text -> batch root folder ending with '/'
    QString fCurrJSONFN;
    std::unique_ptr<QTemporaryDir> fTmpDir;
};

// The process-wide archive manager, created on first use.
TVOZeraMgr& glbVOZeraMgr();

// One per form or record that picks a document.
class TVOZeraMgrFileHLP {
public:
    explicit TVOZeraMgrFileHLP(TVOZeraMgr& parent) : Parent(parent) { }
    ~TVOZeraMgrFileHLP();

    TVOZeraMgr& Parent;
    QString CurrMD5;
    QString CurrTmpFile;
    QString CurrExtUIDNr;

    void AddFileTOTMP(const QString& fileName);
    // The user picks the file; its folder is where the next pick of the client starts. False
    // when nothing was picked.
    bool AddFileTOTMPWithDialog();
    void TakeAsTMP(const QString& fileName);
    // Archives the pending document when the referring record is saved; afterwards CurrExtUIDNr
    // holds the id the caller stores.
    void AddTmpToVOZera(const QString& belegartBez, TDateTime belegdatum);
    void ShowBeleg(const QString& extUIDNr, bool immerAnzeigen);
    void DeleteCurrent();

private:
    void Open(const QString& path, bool immerAnzeigen);
    void OpenLink(const QString& linkFile);
};

// The file name cleaned for the archive: reduced to the code page, with the characters that
// paths and shells treat specially replaced.
QString VOZeraCleanFileName(const QString& name);

// The file of a dropped document: a file of the file system by its path; contents handed over
// without a file (a mail attachment) are written under their base name alone into a fresh
// temporary folder, which ordner keeps until the caller has taken the file. A name from outside
// thus never reaches another folder.
QString VOZeraAbgelegteDatei(const QString& datei, const QByteArray& daten, std::unique_ptr<QTemporaryDir>& ordner);
