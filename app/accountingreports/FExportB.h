#pragma once
// The user-defined export definitions of the open client: their browse "Export Konfigurationen"
// and the run of one definition into its file, with the data sources' filters of the user, the
// count of runs and the date of the last one. A text definition runs through the record export,
// so its data sources may be tables or the registered object lists (such as "Saldenliste").

#include "app/accountingreports/FDefinitionenB.h"

#include <QtCore/QString>

#include <functional>

class QIODevice;
class QPushButton;
class TBaseExport;
class TExportMgr;

namespace FExportB {

// The destination of a run: an empty one becomes the definition's file name, a bare file name
// goes into the export folder, and a relative one is taken against the client's base folder.
QString CalcFQFileName(const TBaseExport& definition, const QString& ziel);
// A definition whose file ends in ".xls" or ".xlsx" (any case) writes a spreadsheet.
bool IstTabellenDatei(const QString& dateiname);

// Called with the run's export manager after the user's filters are loaded, before the export.
using TUpdateFilterEvent = std::function<void(TExportMgr& mgr)>;

// A run without dialogs into ziel (empty: the definition's file). Answers the file written
// (empty when the definition writes none here); a run aborted by the user leaves no file.
QString DatenExport(TBaseExport& definition, const QString& ziel, const TUpdateFilterEvent& updateFilter = {});
// The same run with the data sources' filters that hold a condition shown first.
QString DatenExportMitFilter(TBaseExport& definition, const QString& ziel);
// The definition with the key (standard, code); nothing when there is none.
QString DatenExport(bool standard, int32_t code, const QString& ziel, const TUpdateFilterEvent& updateFilter = {});
// The run the user starts: without a file name of its own the definition asks for one, the data
// sources' filters that hold a condition are shown first, and the end of the run is shown with
// the file.
void DatenExportIA(TBaseExport& definition);

// A ZEX file as a definition of the client, inserted or updated by (standard, code); a standard
// definition takes code, name and kind from the file, an existing one keeps its own file name.
void LoadFromStream(QIODevice& s, bool standard);
void LoadFromFile(const QString& fileName);
// Refreshes the standard definitions from the "*.zex" files of a folder (relative: below the
// installation folder); on the first refresh the files of older versions go into "bak" instead.
void StdExporteImportieren(const QString& ordner);

} // namespace FExportB

class TfmExportB : public TfmDefinitionenB {
    Q_OBJECT
public:
    explicit TfmExportB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    bool FindIsSegmented() override { return true; }
    // Runs the selected definition, read again, as the user's run.
    void Exportieren();

    QPushButton* nbExportieren = nullptr;
    QAction* miExportieren = nullptr;
};

namespace FExportB {
// The menu entry "&Extras" > "&Export" > "&Allgemein..." opens the browse.
void Installieren();
void Entfernen();
} // namespace FExportB
