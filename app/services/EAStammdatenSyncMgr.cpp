#include "app/services/EAStammdatenSyncMgr.h"

void TEAStammdatenSync::LoadFromFile(const QString&) { }

void TEAStammdatenSync::SaveToFile(const QString&) { }
