#pragma once

// Icons and other resources of Krumel.exe. The lowest icon ID is the one Explorer shows for the
// program file, so the main icon keeps 1.
#define IDI_MAIN 1               // an eye: main window, tray icon and about box
#define IDI_SETUP 2              // a green eye on cyan: the start-up dialog
#define IDI_OPTIONS 3            // a pile of grey blocks: the options button
#define IDI_DELETE 4             // a toxic green barrel: the delete button
#define IDI_DELETE_PRESSED 5     // the same barrel in flames, while the delete button is pressed
#define IDI_PROTECT 6            // two hands shaking: the protect button
#define IDI_UNPROTECT 7          // two hands moving apart: the unprotect button
#define IDI_MINIMIZE 8           // a blue arrow pointing down: the minimise button
#define IDI_COOKIE_ACTIVE 9      // a puffer fish: list image of an active cookie
#define IDI_COOKIE_PROTECTED 10  // a grasshopper before a red tick: list image of a protected one
