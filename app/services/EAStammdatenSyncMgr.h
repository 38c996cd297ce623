#pragma once
// The holder through which the synchronisation of report-structure templates saves and loads the
// master data belonging to a template. This program keeps no such data, so both operations
// leave every file alone; only the class itself matters to the synchronisation.

#include <QtCore/QString>

class TEAStammdatenSync {
public:
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName);
};
