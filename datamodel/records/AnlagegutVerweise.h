#pragma once

// The fixed assets' links to a journal entry or an account movement that no longer exists are
// cleared, each asset in its own transaction; the number of assets changed.
int AnlagegutVerweiseBereinigen();
