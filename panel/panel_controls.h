#pragma once
// The state of the panel's controls and the behaviour the trainer relies
// on: an int spinner with limits and a speed, a text field that shows a
// float as a whole number, a button whose label changes. No drawing here;
// the layout draws these with Dear ImGui and the callbacks change them.

const int TEXT_FIELD_SIZE = 256;  // bytes a text field holds: far more than a number needs
const int BUTTON_NAME_SIZE = 32;  // bytes of a button's label, such as "Laser ON (exposing)"

struct IntSpinner {
    int *m_liveVar;       // written at once on every change
    int m_min, m_max;     // values outside are clamped
    float m_speed;        // change per arrow press
    char m_text[16];      // what the field shows while it is not being edited
};

struct TextField {
    const char *m_label;
    char m_text[TEXT_FIELD_SIZE];
};

struct Button {
    char m_name[BUTTON_NAME_SIZE];
};

// Limits first, then the value, as the panel is built.
void spinnerSetLimits(IntSpinner &spinner, int minValue, int maxValue);
void spinnerSetIntVal(IntSpinner &spinner, int value);   // clamped, written to the live variable

// A value typed by the trainee: a whole number is clamped and taken; any
// other text leaves the value as it was. Returns true when a value was taken.
bool spinnerSetText(IntSpinner &spinner, const char *text);

// One arrow press: +speed (direction 1) or -speed (direction -1), clamped.
void spinnerStep(IntSpinner &spinner, int direction);

// A text field of the text kind shows numbers as whole numbers, truncated
// toward zero (2.9 shows "2", -0.4 shows "0"). Values beyond any int still
// show their whole part; infinities and NaN show "inf", "-inf" and "nan".
void textFieldSetFloatVal(TextField &field, float value);
void textFieldSetIntVal(TextField &field, int value);
void textFieldSetText(TextField &field, const char *text);

void buttonSetName(Button &button, const char *name);
