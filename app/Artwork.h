#pragma once

#include <QPixmap>

// The header images and the splash logo, drawn in code at the size each place asks for.
namespace Artwork {

QPixmap exitArrow(int size);  // the exit image: a white arrow leaving a door
QPixmap eventLog(int size);   // the event-log image: a document with lines
QPixmap soundOff(int size);   // no sound device: a speaker struck through
QPixmap logo(int size);       // the splash logo: "kor" on a steel-blue disc

}  // namespace Artwork
