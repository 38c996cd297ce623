#pragma once
// The display format of a value ("Formate"): ready formats that suit the value's class, the
// format text, and a sample value formatted live with it.

#include "base/dialogs/ListDialogs.h"
#include "base/forms/FBaseDetail.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

class TfmExportFormatD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmExportFormatD(QWidget* owner = nullptr);

    void Load() override;
    void Save() override;
    // Formats the sample with the format text into "Formatiert:".
    void FormatSample();
    // The long and the short texts of the enumeration behind pic, each joined with "|".
    void GetEnumStr(QString& longTexts, QString& shortTexts) const;

    TValueClass valueClass = nullptr;
    const TCPropInfoChain* pic = nullptr;
    QString format;

    QLineEdit* edFormat;
    QTreeWidget* lvFormate;
    QLineEdit* edBsp;
    QLineEdit* edFormatiert;
    // "&OK", "Abbrechen" and their menu entries
    TDetailCommands commands;
    QAction* miSchliessen;

private:
    void AddRow(const QString& caption, const QString& formatText);
};
