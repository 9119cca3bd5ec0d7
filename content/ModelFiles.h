#pragma once
// Models an artist puts in the resource folder in place of the built-in ones:
// "Animals/Animal_Rex.glb" next to the template "Animals/Animal_Rex" replaces
// that animal's body. The built-in models stay the default; a build without
// PULLRUN_MODEL_FILES (the web page's, unless asked for) never looks for files.
#include <memory>
#include <string>

#include "engine/model/ModelAsset.h"

namespace engine {
class Transform;
}

namespace content {

// The model file of a template, read once per resource folder: none when there
// is no file, or when it cannot be used (then one error in the log names the
// file and what is wrong with it, and the built-in model stays).
std::shared_ptr<const engine::ModelAsset> ModelFileFor(const std::string& templatePath);

// Swaps the parts under `model` (all of its children but the one named `keep`)
// for the template's model file, if it has one that can be used; true when it did.
bool ReplaceWithModelFile(engine::Transform* model, const std::string& templatePath,
                          const std::string& keep = {});

// Whether model files are looked for at all (on unless switched off, as the
// exporter does to write the built-in models).
void UseModelFiles(bool use);

}  // namespace content
