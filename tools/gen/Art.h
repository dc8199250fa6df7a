// The picture half of the asset generator: every band picture, root picture and
// sprite sheet of the asset root, drawn with cairo.
#pragma once

#include <string>

// Writes every picture and sprite sheet of the asset root under outRoot. Returns the number of errors.
int generateArt(const std::string& outRoot);

// One PNG showing every picture of one band folder with its name under it.
int writeContactSheet(const std::string& outRoot, const std::string& band, const std::string& outPng);

// Design size in pts of a band picture (e.g. "branch3.png" -> 260 x 36, "Awards/Gold.png"),
// or of one frame of a sprite sheet texture ("bird_blue.png" -> 59 x 44). ground.png gives
// its phone size (256 x 64). False for names the generator does not draw.
// Branch widths: branch1..10 = 120, 150, 260, 180, 200, 220, 240, 280, 300, 160.
bool artPictureSize(const std::string& name, double& wPts, double& hPts);
