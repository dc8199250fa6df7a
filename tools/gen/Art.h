// The picture half of the asset generator: every band picture, root picture and
// sprite sheet of the asset root, drawn with cairo.
#pragma once

#include <string>

// Writes every picture and sprite sheet of the asset root under outRoot. Returns the number of errors.
int generateArt(const std::string& outRoot);

// One PNG showing every picture of one band folder with its name under it.
int writeContactSheet(const std::string& outRoot, const std::string& band, const std::string& outPng);
