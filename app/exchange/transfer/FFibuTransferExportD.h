#pragma once
// "Buchungsexport für Veltara-Fibu": every voucher of the current fiscal year's financial journal
// into a booking transfer file that another installation takes over.

#include "base/forms/FBaseDetail.h"

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfmFibuTransferExportD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmFibuTransferExportD(QWidget* owner = nullptr);
    void FormShow() override;
    void Save() override;

    // The main menu's command: proposes the installation's base folder's "FBBew.zft".
    static void Zeigen();
    // Writes the vouchers of the fiscal year into the file and answers how many. The file is
    // replaced only once everything is written; with anhaengen its old content stays in front.
    static int32_t Exportieren(const QString& datei, int32_t buchungsjahrID, bool anhaengen);

    QString fFileName;
    QLineEdit* edFileName = nullptr;
    QCheckBox* cbDeleteFile = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
};
