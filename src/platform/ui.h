#pragma once
// The widgets a layout builds screens from: canvas, canvas group, image, text, button, input field, slider, scroll
// view, particle effect, and the audio source an element plays its sounds through.
#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
