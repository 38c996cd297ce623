#pragma once
// "Sammelimport": a stored batch of up to five import definitions of master data run one after
// the other, then one import of movement data from a text file in a named format. The browse
// lists the batches and runs the selected one with "&Importieren...".

#include "app/masterdata/FBaseStamm.h"
#include "base/controls/FCustBrowse.h"

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QToolButton;
class TMkEdit;
class TMkNumericEdit;
class TSammelimport;

class TfmSammelimportD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmSammelimportD(QWidget* owner = nullptr);
    void Validate() override;

    // Runs the batch: the master-data definitions (with their files) first, then the movement
    // data; the protocol of the run is shown afterwards.
    static void DoImport(TSammelimport& batch);
    // The definition of a code: the client's own first, else the standard one (0: none).
    static int32_t ImportIDFuerCode(int32_t code);

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    std::array<QLineEdit*, 5> edStammdatenimport {};
    std::array<QLineEdit*, 5> edStammdatenBezeichnung {};
    QComboBox* edFormatierung = nullptr;
    TMkEdit* edDateiname = nullptr;
    QToolButton* nbDateiname = nullptr;
    QLineEdit* edImporter = nullptr;

private:
    void stammZeigen();
    bool fZeigen = false;
};

class TfmSammelimportB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmSammelimportB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    void FormAdjustButtons(QObject* sender) override;
    void NotifyDetailInsert() override { SyncWithDetail(); }
    void NotifyDetailChange() override { SyncWithDetail(); }
    void Importieren();
    QPushButton* nbImport = nullptr;
};

namespace FSammelimport {
// The movement-data import of a batch (format family, file): the booking-file import of the
// configured exchange fills it. Unset, a batch with movement data says it is not available yet.
using TBewegungsdatenImport = std::function<void(const QString& format, const QString& datei)>;
TBewegungsdatenImport& BewegungsdatenImport();
// The menu entry "&Extras" > "&Import" > "&Sammelimport..." opens the browse.
void Installieren();
void Entfernen();
} // namespace FSammelimport
