#pragma once

// How the form layer's controls show to a screen reader, where Qt's defaults do not fit them.

// Installs, once, the accessibility factory for the form layer's own kinds of control.
void installAccessibleFactory();
