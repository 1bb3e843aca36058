#pragma once

// The application (form/application.h) on Qt Widgets: Qt started on the platform the program is
// built for, with the program's style, icon and desktop name, and the main form's widget shown.

#include "application.h"

#include <QApplication>
#include <QImage>

#include <memory>

class TApplication::Peer {
public:
    std::unique_ptr<QApplication> qt;
    QImage icon;  // the icon set before Qt has started, until it has
};
