#pragma once
// The label printing the label print works through: a label file opened, its fields set, shown
// in a print preview or printed on a queue of the print system. Which queues exist and how a
// printer reaches one is the print service's; the program's is CUPS.

#include "app/belvu/dymo/DymoLabel.h"

#include <QtCore/QStringList>

#include <functional>

class QPrinter;

struct TDymoDruckdienst {
    // Whether the print system answers at all.
    std::function<bool()> Erreichbar;
    // The names of its queues.
    std::function<QStringList()> Drucker;
    // Points the printer at the queue of that name.
    std::function<void(QPrinter&, const QString&)> Einrichten;
};

// The CUPS scheduler (the server of cupsServer(), its socket or host) and its queues.
TDymoDruckdienst CupsDruckdienst();
TDymoDruckdienst& DymoDruckdienst();
// Installs another service; answers the one it replaces.
TDymoDruckdienst SetDymoDruckdienst(TDymoDruckdienst dienst);

class TDymoLabelDruck {
public:
    // False when the print system does not answer.
    bool Connect();
    void Disconnect();
    bool Open(const QString& datei);
    bool SetField(const QString& name, const QString& wert);
    // The queues' names separated by "|".
    QString GetDymoPrinters() const;
    // False when no queue has that name.
    bool SelectPrinter(const QString& name);
    // Prints the copies on the selected queue; false when it could not be printed.
    // `zeigeDialog` is kept for callers: the queue was chosen before, no second dialog asks.
    bool Print(int kopien, bool zeigeDialog);
    // The label in a modal print preview.
    void Show();

    const TDymoLabel& Label() const { return m_label; }

private:
    void seiteEinrichten(QPrinter& printer) const;
    bool m_verbunden = false;
    TDymoLabel m_label;
    QString m_drucker;
};
