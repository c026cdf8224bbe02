/*
 * Synthesises three decaying sine notes into a float buffer, then runs it through the Vorbis
 * encoder and Ogg framing into a string. The three header packets must come before any audio, and
 * the loop ends only when a page marked end-of-stream has been written.
 */
#include "OggTone.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <vector>

bool OggTone::encode(unsigned seed, float seconds, std::string& out) {
    const int rate = 22050;
    const int total = int(seconds * rate);
    std::vector<float> samples(static_cast<size_t>(total), 0.0f);
    // Three notes of a pentatonic scale picked by the seed, each with a soft attack and decay.
    static const float scale[] = {261.63f, 293.66f, 329.63f, 392.0f, 440.0f, 523.25f, 587.33f, 659.25f};
    const int notes = 3;
    for (int n = 0; n < notes; ++n) {
        // Each note takes three bits of the seed as its index: seed 10 gives 2, 1 and 0, so
        // 329.63, 293.66 and 261.63 Hz.
        float f = scale[(seed >> (n * 3)) & 7];
        int start = total * n / notes, len = total / notes;
        for (int i = 0; i < len && start + i < total; ++i) {
            float t = float(i) / rate;
            // The volume rises over 200 samples, about 9 ms, which avoids a click, and the decay
            // reaches about 2% by the note's end.
            float env = std::min(1.0f, i / 200.0f) * std::exp(-4.0f * float(i) / len);
            samples[size_t(start + i)] += 0.3f * env * std::sin(2.0f * float(M_PI) * f * t);
        }
    }

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "placeholder generator");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial keeps the output byte-for-byte reproducible.
    ogg_stream_init(&os, int(seed & 0x7fffffff));
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    out.clear();
    auto writePage = [&](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), size_t(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), size_t(p.body_len));
    };
    while (ogg_stream_flush(&os, &og)) writePage(og);

    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t chunk = std::min<size_t>(1024, samples.size() - pos);
        // Writing zero samples tells the encoder that the input is over, so that its last packet
        // carries the end-of-stream mark.
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(chunk));
            for (size_t i = 0; i < chunk; ++i) buffer[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, int(chunk));
            pos += chunk;
        }
        // One chunk may complete no block or several, so blocks, packets and pages are each
        // drained until none is ready.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The encoder states refer to vi, so it is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}
