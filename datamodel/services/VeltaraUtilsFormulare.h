#pragma once
// Print forms of the open client: which printer and trays a form prints on, and keeping the
// client's copies of the program-global forms in step with them.

#include "datamodel/services/SharedMandantTypes.h"

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>

// Where a form's printer comes from: the form's assignment for the user, for everybody, the
// client user's and the program user's printer of the form group, the system user's printer,
// the default printer. The name returned is this workstation's name of the printer.
TDruckerherkunft ErmittleDruckerherkunft(int32_t formularID, int32_t benutzerID, int8_t formulargruppe,
                                         QString& drucker, int16_t& schachtErsteSeite, int16_t& schachtFolgeseite);

// The printer name as this workstation knows it. Without an installed translation the name
// comes back unchanged.
QString PrinterNameToMyPrinterName(const QString& name);
void SetPrinterNameTranslation(std::function<QString(const QString&)> translate);

// The name that stands for the workstation's default printer.
inline const QString kWindowsStandarddrucker = QStringLiteral("Windows Standarddrucker");

// Copies the newest global forms the client lacks; stops after ten in a row that exist already.
void StdGlbFormulareSynchronisieren();
// Lets every reload of the client currency context run the quick synchronisation.
void InstallFormulareSynchronisation();
// Copies every global form the client lacks and refreshes the others, with a wait window. A
// duplicate key while refreshing runs the whole synchronisation once more when retry is allowed.
void AlleStdGlbFormulareSynchronisieren(bool retryErlaubt);
// Removes the client's copies of global forms whose global layout is missing or empty; only
// while no other user is logged in.
void AlleLeerenGlbFormulareLoeschen(bool flag = false);

// The users logged in to the program-global database (the user-activity service fills it).
// Without a source nobody else is taken to be logged in.
void SetAngemeldeteBenutzerQuelle(std::function<void(QStringList&)> fill);
// Whether stored layout data is the layout of an empty report (the report package knows its
// stream). Without a test only missing or empty data counts as empty.
void SetLeeresReportLayoutTest(std::function<bool(const QByteArray&)> test);

// The client form class the synchronisation inserts through: it keeps the copied ID and skips
// the form's follow-up work after the insert.
class TFormularSync : public TBaseFormular {
public:
    void ClearAutoIncs() override { }
    void AfterInsert(int16_t status) override { Q_UNUSED(status); }
};
