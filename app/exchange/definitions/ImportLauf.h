#pragma once
// The run of one import definition on its source: a file (by the folder rules of the run), the
// standard data folder, an http or https address downloaded first, or a queue of the
// installation. The import manager and its filters are rebuilt from the stored definition, the
// parameters supplied, the source read into the client tables, what happened written into the
// program's standard log, and a run that went through counted in the definition.
//
// A run refuses to start inside an open transaction (it could not roll back only its own work
// there) and, after an error, aborts only the transactions it began. It never changes the
// process's current folder: formulas that read files of their own find them beside the source.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QIODevice;
class TBaseImport;
class TImport;
class TImportMgr;

QK_DECLARE_EXCEPTION(EImportQuelle, Exception);

namespace ImportDaten {

// The text read as an address has the protocol http or https.
bool IstWebAdresse(const QString& text);
// The address without its user name and password, as logs and titles show it.
QString OhneZugangsdaten(const QString& adresse);

// Settings of the web download, for the installation and for tests.
struct TWebEinstellungen {
    int verbindungsTimeout = 30;
    int leseTimeout = 120;
    // Set: the certificates trusted instead of the system's.
    QString zertifikatsDatei;
};
TWebEinstellungen& WebEinstellungen();

// The source opened for reading (owned by the caller). A web address is downloaded first into
// a new file of the user import folder's "WEB-IMPORT" (credentials only over https with the
// certificate checked, redirects only within the same host, time-outs); a file is opened as it is.
std::unique_ptr<QIODevice> OeffneImportQuelle(const QString& quelle, const QString& suffix);

std::unique_ptr<TImport> KopiereImport(const TBaseImport& definition);

} // namespace ImportDaten

// The runner of the interactive route and of callers in other parts (batch imports).
class TImportHelper {
public:
    TImportHelper();
    ~TImportHelper();
    TImportHelper(const TImportHelper&) = delete;
    TImportHelper& operator=(const TImportHelper&) = delete;

    void SetImport(const TBaseImport* definition);
    TImport* import() const { return fImport.get(); }
    QString Dateiname;
    // No closing protocol and no closing message.
    bool NoUI = false;

    // Runs the definition; a bare file name lies in the standard import folder with useSTDDir,
    // else in the user import folder. Answers false when the run did not go through (nothing to
    // import, the parameter dialog cancelled, or an error, which the standard log then holds).
    bool StarteImport(bool useSTDDir);
    // The source the run reads (empty: nothing to import).
    QString Quelle(bool useSTDDir) const;

private:
    std::unique_ptr<TImport> fImport;
};

namespace FImportB {

// The source of an unattended run: empty means the definition's file name, "FBStdDAT\" its
// file in the standard data folder, a bare file name one in the user import folder; every
// result that is no web address is made absolute against the client's base folder.
QString CalcFQFileName(const TBaseImport& definition, const QString& quelle);

// The unattended run, without dialogs: params are "name=value" lines (none: the definition's
// own values); with beistrichAlsKomma numbers are read with decimal comma and thousands point.
// Errors pass on after they were written into the standard log.
void DatenImportFuerImp(TBaseImport& definition, const QString& quelle, bool isMSMQ, const QStringList* params, bool beistrichAlsKomma);
// The definition with the key (std, code); nothing when there is none.
void DatenImportFuerCode(bool standard, int32_t code, const QString& quelle, bool isMSMQ, const QStringList* params, bool beistrichAlsKomma);
void StdDatenImportFuerCode(int32_t code);
void StdDatenImportFuerImp(TBaseImport& definition);
void SpezDatenImportFuerCode(int32_t code, const QString& quelle, bool isMSMQ);
// The user's run from the browse: a confirmation, the file choice when the definition names
// none, then the runner.
void DatenImportIA(TBaseImport& definition);

} // namespace FImportB
