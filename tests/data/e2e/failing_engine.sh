#!/bin/sh
# A stand-in OCR engine that fails the way a broken installation does.
echo "Error opening data file /usr/share/tesseract-ocr/5/tessdata/eng.traineddata" >&2
echo "Failed loading language 'eng'" >&2
exit 1
