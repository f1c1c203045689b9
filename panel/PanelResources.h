#pragma once

// Registers the pictures compiled into the panel library (grey LED, check mark, button icons).
// A static library's resources are only linked in when something asks for them; every user of
// a ":/painel/..." path calls this first. Safe to call repeatedly.
void initPanelResources();
