#pragma once
// The page "Parameter" of the import and the export definition editors: the definition's named
// values in the order a run asks them, added, removed, moved and typed over in place.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

class TDefinitionParameterSeite : public QWidget {
    Q_OBJECT
public:
    // neuerName names an added parameter; geaendert is told of every change the user makes.
    TDefinitionParameterSeite(std::function<QString()> neuerName, std::function<void()> geaendert, QWidget* parent = nullptr);

    // Shows the parameters, the first one chosen.
    void Zeigen(const QStringList& namen, const QStringList& werte);
    // The parameters as the page holds them.
    void Uebernehmen(QStringList& namen, QStringList& werte) const;
    // Shows the chosen parameter in the fields and enables what applies to it.
    void Waehlen();

    QTreeWidget* lvParameter = nullptr;
    QLineEdit* edParamName = nullptr;
    QLineEdit* edParamWert = nullptr;
    QPushButton* nbParamHinzufuegen = nullptr;
    QPushButton* nbParamEntfernen = nullptr;
    QToolButton* nbParamHoch = nullptr;
    QToolButton* nbParamRunter = nullptr;

private:
    void verschieben(int richtung);
    std::function<QString()> fNeuerName;
    std::function<void()> fGeaendert;
};
