#pragma once
// Program-wide state that every window reads.

enum TAccessLevel : int {
    lvlNone = -1,
    lvlMnemo = 0,
    lvlOperator = 1,
    lvlAdministrator = 2,
    lvlDeveloper = 3,
};

// The logged-in operator's level: lvlNone until a login succeeds and again
// after a failed one; the "-mnemo" start sets lvlMnemo.
extern int CurrentAccessLevel;

// 0 while the operator works in the work window, 1 for the mnemonic diagram.
extern int MnemoMode;
